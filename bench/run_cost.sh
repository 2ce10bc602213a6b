#!/usr/bin/env bash
# The run cost of Zyloran beside the programs a user would pick instead, all on one private Xvfb:
# CPU seconds per minute (utime + stime), peak and final RSS, threads, and the time from start to the
# first frame; three rounds of 60 s after a 5 s start, median and range, and Zyloran's ratio to each.
#   bash bench/run_cost.sh [path/to/zyloran]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/src/zyloran}")  # each program starts in its own directory
rounds=${ROUNDS:-3}
seconds=${SECONDS_PER_ROUND:-60}
warmup=5

need=(xvfb x11-apps conky-std gkrellm xdotool x11-utils imagemagick)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
display=":$((50 + RANDOM % 40))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
started=()
trap 'kill "${started[@]}" $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1

conky_config() {  # interval title
  cat <<CONF
conky.config = { out_to_x = true, own_window = true, own_window_type = 'normal', update_interval = $1,
  own_window_title = '$2',
  double_buffer = true, use_xft = true, font = 'DejaVu Sans:size=8', minimum_width = 200 };
conky.text = [[
\${time %H:%M:%S}  \${time %a %d/%m/%y}
RAM \$mem / \$memmax  Swap \$swap / \$swapmax
/ free \${fs_free /}
]];
CONF
}
conky_config 1 conky-1s >"$work/conky1.conf"
conky_config 0.25 conky-0.25s >"$work/conky025.conf"
mkdir -p "$work/zyloran" "$work/gkrellm-home"
# "Fast" animation with statistics on, no About box: the settings a profile would hold.
"$top/bench/write_profile.sh" "$work/zyloran/ZYLORAN.INI"

clk() { date +%s.%N; }
ticks=$(getconf CLK_TCK)

cpu_seconds() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

ms_since() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.0f", (b - a) * 1000}'; }

# A peer's first frame: its window is on screen.
first_window() {  # start pattern
  local id
  for _ in $(seq 400); do
    id=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { ms_since "$1" "$(clk)"; return; }
    sleep 0.01
  done
  echo NA
}

visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Zyloran's first frame: the planet square holds a planet (black ground and something lit), not
# the bare surface nor the client's background; also how long the status dialog was on screen.
first_planet() {  # start; prints "first-frame-ms status-dialog-ms"
  local start=$1 opened="" closed="" gone=0 id="" range now
  for _ in $(seq 1000); do
    now=$(clk)
    if [[ -z "$opened" ]]; then
      visible '^Zyloran v1.2 Startup Status$' && opened=$now
    elif ((gone < 3)); then
      # A search fails now and then while other programs' windows come and go: the dialog has
      # closed when it is missing three times running, since the first of them.
      if visible '^Zyloran v1.2 Startup Status$'; then
        gone=0
      else
        ((gone == 0)) && closed=$now
        gone=$((gone + 1))
      fi
    else
      # Found once, then only looked at, as often as a grab allows.
      [[ -z "$id" ]] && id=$(xdotool search --onlyvisible --name '^Zyloran v1.2$' 2>/dev/null | head -n 1 || true)
      range=$([[ -n "$id" ]] && import -window "$id" -crop 64x64+1+46 +repage -format '%[min] %[max]' info: 2>/dev/null || true)
      if [[ "$range" == "0 "* && "$range" != "0 0" ]]; then
        echo "$(ms_since "$start" "$(clk)") $(ms_since "$opened" "$closed")"
        return
      fi
      continue
    fi
    sleep 0.01
  done
  echo NA NA
}

# Runs one program; prints "cpu_per_min peak_mb final_mb threads first_frame_ms status_ms".
measure() {  # name window-name-pattern command...
  local name=$1 pattern=$2
  shift 2
  local start pid first
  start=$(clk)
  (cd "$work/${name%%-*}" 2>/dev/null || cd "$work"; exec env HOME="$work/gkrellm-home" "$@") >/dev/null 2>&1 &
  pid=$!
  if [[ "$name" == zyloran ]]; then
    first=$(first_planet "$start")
  else
    first="$(first_window "$start" "$pattern") NA"
  fi
  sleep "$warmup"
  local c0 c1
  c0=$(cpu_seconds "$pid" 2>/dev/null) && sleep "$seconds" && c1=$(cpu_seconds "$pid" 2>/dev/null) || {
    # It ended before its time: no figures of this round.
    echo "$name ended before the end of its round" >&2
    echo "NA NA NA NA $first"
    return
  }
  local peak final threads
  peak=$(status_kb "$pid" VmHWM)
  final=$(status_kb "$pid" VmRSS)
  threads=$(status_kb "$pid" Threads)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v c0="$c0" -v c1="$c1" -v s="$seconds" -v p="$peak" -v f="$final" -v t="$threads" -v ff="$first" \
    'BEGIN {printf "%.3f %.1f %.1f %d %s\n", (c1 - c0) * 60 / s, p / 1024, f / 1024, t, ff}'
}

declare -A results
peers=(zyloran xclock conky-1s conky-0.25s gkrellm)
for round in $(seq "$rounds"); do
  echo "round $round of $rounds (${seconds} s each, all at once)" >&2
  started=()
  measure zyloran '^Zyloran v1.2$' "$program" >"$work/r$round.zyloran" &
  started+=($!)
  measure xclock '^xclock$' xclock -digital -update 1 >"$work/r$round.xclock" &
  started+=($!)
  measure conky-1s '^conky-1s$' conky -c "$work/conky1.conf" >"$work/r$round.conky-1s" &
  started+=($!)
  measure conky-0.25s '^conky-0.25s$' conky -c "$work/conky025.conf" >"$work/r$round.conky-0.25s" &
  started+=($!)
  measure gkrellm 'gkrellm' gkrellm >"$work/r$round.gkrellm" &
  started+=($!)
  # Only the measurements: a bare wait would wait for the X server too.
  wait "${started[@]}"
done

median_range() {  # column files...
  local col=$1
  shift
  cat "$@" | awk -v c="$col" '$c != "NA" {print $c}' | sort -g | awk '{v[NR] = $1} END {
    if (NR == 0) printf "NA (NA-NA)"; else printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
median() { median_range "$@" | awk '{print $1}'; }

printf '\n%-12s %-22s %-20s %-20s %-10s %-14s\n' program "CPU s/min" "peak RSS MB" "final RSS MB" threads "first frame ms"
for p in "${peers[@]}"; do
  files=("$work"/r*."$p")
  printf '%-12s %-22s %-20s %-20s %-10s %-14s\n' "$p" "$(median_range 1 "${files[@]}")" \
    "$(median_range 2 "${files[@]}")" "$(median_range 3 "${files[@]}")" "$(median 4 "${files[@]}")" \
    "$(median 5 "${files[@]}")"
done
z=$(median 1 "$work"/r*.zyloran)
echo
for p in "${peers[@]:1}"; do
  m=$(median 1 "$work"/r*."$p")
  awk -v z="$z" -v m="$m" -v p="$p" 'BEGIN {printf "Zyloran / %-12s CPU ratio %s\n", p, (m > 0 ? sprintf("%.2f", z / m) : "n/a")}'
done
first=$(median 5 "$work"/r*.zyloran)
status=$(median 6 "$work"/r*.zyloran)
peak=$(median 2 "$work"/r*.zyloran)
conky=$(median 1 "$work"/r*.conky-0.25s)
echo
awk -v f="$first" -v s="$status" -v p="$peak" -v z="$z" -v c="$conky" 'BEGIN {
  printf "Zyloran: status dialog %s ms, first planet frame %s ms, %s ms beyond the dialog (goal <= 300)\n",
    s, f, (f ~ /^[0-9]/ && s ~ /^[0-9]/ ? f - s : "NA")
  printf "Zyloran: CPU %.2f of conky at 0.25 s (goal <= 0.50), peak RSS %s MB (goal <= 40)\n",
    (c > 0 ? z / c : 0), p}'
