#!/usr/bin/env bash
# The run cost of Zyloran beside the programs a user would pick instead, all on one private Xvfb:
# CPU to the nanosecond (schedstat of every thread), thread switches, bytes written to the X
# server, peak RSS, private memory (the dirty pages only the program holds: its heap, stacks and
# written data) and apart the clean private pages (library and font pages that no other process
# happens to map just then, so they depend on what else runs); for Zyloran also the first planet
# frame and the clock's phase, both seen in the X server's own framebuffer. Beside them the tick
# floor (bench/tick_floor.cpp, built beside the program): this program's shape of a tick with no
# work in it. Three rounds of 60 s after a 5 s start, median and range, and Zyloran's ratio to
# each peer.
#   bash bench/run_cost.sh [path/to/zyloran]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/src/zyloran}")  # each program starts in its own directory
# A program just linked has its pages dirty in the page cache until they are written back, and
# they would count as its private dirty memory.
sync "$program"
floor=$(dirname "$program")/../bench/zyl_tick_floor
rounds=${ROUNDS:-3}
seconds=${SECONDS_PER_ROUND:-60}
warmup=5

need=(xvfb x11-apps conky-std gkrellm xdotool x11-utils python3)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

source "$top/scripts/xvfb.bash"
work=$(mktemp -d)
started=()
xvfb_pid=""
trap 'kill "${started[@]}" $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
# Its framebuffer in a file that fb_watch.py reads.
start_xvfb -screen 0 1280x1024x24 -noreset -fbdir "$work"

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

# Over all threads of a process: ns on a CPU and thread switches. Bytes it wrote (nearly all to
# its X socket: the programs write no files).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
switches() {  # the program's own: it gave up the CPU (preemption by others is the machine's load)
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'
}
written() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io"; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
rollup_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/smaps_rollup"; }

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

# Zyloran: how long the status dialog was on screen; then the frame's place, from which
# fb_watch.py takes the first frame and the clock's phase from the X server's framebuffer.
watch_zyloran() {  # start-ns seconds; prints "status-ms first-ms phase-median phase-max seconds"
  local start_ns=$1 opened="" closed="" gone=0 id="" now x y
  for _ in $(seq 2000); do
    now=$(clk)
    if [[ -z "$opened" ]]; then
      visible '^Zyloran v1.2 Startup Status$' && opened=$now
    elif ((gone < 3)); then
      # A search fails now and then while other windows come and go: the dialog has closed when
      # it is missing three times running, since the first of them.
      if visible '^Zyloran v1.2 Startup Status$'; then gone=0; else
        ((gone == 0)) && closed=$now
        gone=$((gone + 1))
      fi
    else
      id=$(xdotool search --onlyvisible --name '^Zyloran v1.2$' 2>/dev/null | head -n 1 || true)
      [[ -n "$id" ]] && break
    fi
    sleep 0.005
  done
  [[ -n "$id" ]] || { echo "NA NA NA NA 0"; return; }
  read -r x y < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  echo "$(ms_since "$opened" "$closed") $(/usr/bin/python3 "$top/bench/fb_watch.py" "$work/Xvfb_screen0" "$start_ns" "$x" "$y" "$2")"
}

# Runs one program; prints "cpu_ms_per_min peak_mb private_mb threads switches_per_s
# kb_per_s first_frame_ms status_ms phase_median_ms phase_max_ms clean_private_mb".
measure() {  # name window-name-pattern command...
  local name=$1 pattern=$2
  shift 2
  local start_ns pid watch="" watcher=""
  start_ns=$(date +%s%N)
  (cd "$work/${name%%-*}" 2>/dev/null || cd "$work"; exec env HOME="$work/gkrellm-home" "$@") >/dev/null 2>&1 &
  pid=$!
  if [[ "$name" == zyloran ]]; then
    watch_zyloran "$start_ns" $((warmup + seconds)) >"$work/watch.$name" &
    watcher=$!
  else
    first_window "$(awk -v n="$start_ns" 'BEGIN {printf "%.9f", n / 1e9}')" "$pattern" >"$work/watch.$name"
  fi
  sleep "$warmup"
  local c0 s0 w0 c1 s1 w1
  c0=$(cpu_ns "$pid") s0=$(switches "$pid") w0=$(written "$pid") || true
  sleep "$seconds"
  if ! kill -0 "$pid" 2>/dev/null; then
    # It ended before its time: no figures of this round.
    echo "$name ended before the end of its round" >&2
    echo "NA NA NA NA NA NA NA NA NA NA NA"
    return
  fi
  c1=$(cpu_ns "$pid") s1=$(switches "$pid") w1=$(written "$pid")
  local peak private clean threads
  peak=$(status_kb "$pid" VmHWM)
  private=$(rollup_kb "$pid" Private_Dirty)
  clean=$(rollup_kb "$pid" Private_Clean)
  threads=$(status_kb "$pid" Threads)
  [[ -z "$watcher" ]] || wait "$watcher"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  read -r -a seen <"$work/watch.$name" || true  # a peer's line has no newline
  if [[ "$name" == zyloran ]]; then
    watch="${seen[1]} ${seen[0]} ${seen[2]} ${seen[3]}"
  else
    watch="${seen[0]:-NA} NA NA NA"
  fi
  awk -v c="$((c1 - c0))" -v sw="$((s1 - s0))" -v w="$((w1 - w0))" -v s="$seconds" -v p="$peak" \
    -v pr="$private" -v cl="$clean" -v t="$threads" -v ff="$watch" \
    'BEGIN {printf "%.1f %.1f %.1f %d %.1f %.2f %s %.1f\n", c / 1e6 * 60 / s, p / 1024, pr / 1024, t,
      sw / s, w / 1024 / s, ff, cl / 1024}'
}

declare -A results
peers=(zyloran xclock conky-1s conky-0.25s gkrellm)
[[ -x "$floor" ]] && peers+=(tick-floor)
for round in $(seq "$rounds"); do
  echo "round $round of $rounds (${seconds} s each, all at once; load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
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
  if [[ -x "$floor" ]]; then
    measure tick-floor '^tick floor$' "$floor" >"$work/r$round.tick-floor" &
    started+=($!)
  fi
  # Only the measurements: a bare wait would wait for the X server too.
  for job in "${started[@]}"; do wait "$job" || echo "a measurement of round $round failed" >&2; done
done

median_range() {  # column files...
  local col=$1
  shift
  cat "$@" | awk -v c="$col" '$c != "NA" {print $c}' | sort -g | awk '{v[NR] = $1} END {
    if (NR == 0) printf "NA"; else if (NR == 1) printf "%s", v[1]; else printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
median() { median_range "$@" | awk '{print $1}'; }

printf '\n%-12s %-18s %-16s %-16s %-18s %-8s %-16s %-16s %-10s\n' program "CPU ms/min" "peak RSS MB" \
  "private MB" "clean private MB" threads "own switches/s" "KB/s written" "first ms"
for p in "${peers[@]}"; do
  files=("$work"/r*."$p")
  printf '%-12s %-18s %-16s %-16s %-18s %-8s %-16s %-16s %-10s\n' "$p" "$(median_range 1 "${files[@]}")" \
    "$(median_range 2 "${files[@]}")" "$(median_range 3 "${files[@]}")" \
    "$(median_range 11 "${files[@]}")" "$(median 4 "${files[@]}")" \
    "$(median_range 5 "${files[@]}")" "$(median_range 6 "${files[@]}")" "$(median 7 "${files[@]}")"
done
echo
for col in 1 5 6; do
  z=$(median "$col" "$work"/r*.zyloran)
  line=""
  for p in "${peers[@]:1}"; do
    m=$(median "$col" "$work"/r*."$p")
    line+=$(awk -v z="$z" -v m="$m" -v p="$p" 'BEGIN {printf "  %s %s", p, (m > 0 ? sprintf("%.2f", z / m) : "n/a")}')
  done
  case $col in 1) what="CPU" ;; 5) what="switches" ;; 6) what="bytes" ;; esac
  echo "Zyloran / peer, $what:$line"
done
z=$(median 1 "$work"/r*.zyloran)
conky=$(median 1 "$work"/r*.conky-0.25s)
echo
awk -v z="$z" -v c="$conky" -v p="$(median 2 "$work"/r*.zyloran)" -v pr="$(median 3 "$work"/r*.zyloran)" \
  -v cl="$(median 11 "$work"/r*.zyloran)" -v fl="$(median 1 "$work"/r*.tick-floor 2>/dev/null)" \
  -v sw="$(median 5 "$work"/r*.zyloran)" -v kb="$(median 6 "$work"/r*.zyloran)" \
  -v f="$(median 7 "$work"/r*.zyloran)" -v s="$(median 8 "$work"/r*.zyloran)" \
  -v ph="$(median 9 "$work"/r*.zyloran)" -v pm="$(median 10 "$work"/r*.zyloran)" 'BEGIN {
  printf "Zyloran: CPU %.2f of conky at 0.25 s (goal <= 0.35)\n", (c > 0 ? z / c : 0)
  if (fl != "NA" && fl != "") printf "The tick floor: CPU %.2f of conky at 0.25 s\n", (c > 0 ? fl / c : 0)
  printf "Zyloran: %s KB/s written (goal <= 10), %s thread switches/s (goal <= 8)\n", kb, sw
  printf "Zyloran: peak RSS %s MB (goal <= 30), private %s MB (goal <= 5), clean private %s MB\n", p, pr, cl
  printf "Zyloran: the seconds change %s ms after the wall-clock second (median), at most %s (goal <= 20)\n", ph, pm
  printf "Zyloran: status dialog %s ms, first planet frame %s ms after start\n", s, f}'
