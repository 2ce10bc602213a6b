#!/usr/bin/env bash
# The run cost of Zyloran beside the floor of its visible work and the programs a user would pick
# instead, all at once, each on a private Xvfb of its own: CPU to the nanosecond of every thread
# that lived during the round (a cpuacct group per program; where none can be made, the threads
# alive at the ends of the round), the X server's CPU that the program causes, thread switches,
# bytes written to the X server, peak RSS, private memory (the dirty pages only the program holds:
# its heap, stacks and written data) and apart the clean private pages (library and font pages
# that no other process happens to map just then, so they depend on what else runs); for Zyloran
# also the first planet frame and the clock's phase, both seen in the X server's own framebuffer.
# The rows: the raw-xcb floor (bench/xcb_floor.cpp: the same visible work on one thread, timerfd,
# shared-memory puts), the same work as a one-thread QWidget program (bench/qwidget_peer.cpp), the
# tick floor of this program's old shape (bench/tick_floor.cpp), xclock, conky at 1 s and 0.25 s
# and gkrellm. Three rounds of 60 s after a 5 s start, median and range; the machine's load is
# printed with each round, and a round begun above a load of 1 is marked noisy: only ratios
# within one run mean anything then.
#   bash bench/run_cost.sh [path/to/zyloran]
# With BEFORE=path/to/an/older/zyloran that build is measured beside it as zyloran-before.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/src/zyloran}")  # each program starts in its own directory
# A program just linked has its pages dirty in the page cache until they are written back, and
# they would count as its private dirty memory.
sync "$program"
benchdir=$(dirname "$program")/../bench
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
groups=/sys/fs/cgroup/cpuacct
stop_all() {
  kill "${started[@]}" 2>/dev/null || true
  cat "$work"/*.servers 2>/dev/null | xargs -r kill 2>/dev/null || true
  sleep 0.5
  for g in "$groups"/zyl-cost-$$-*; do [[ -d "$g" ]] && rmdir "$g" 2>/dev/null; done
  rm -rf "$work"
}
trap stop_all EXIT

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
mkdir -p "$work/zyloran" "$work/zyloran-before" "$work/gkrellm-home" "$work/fb"
# "Fast" animation with statistics on, no About box: the settings a profile would hold.
"$top/bench/write_profile.sh" "$work/zyloran/ZYLORAN.INI"
"$top/bench/write_profile.sh" "$work/zyloran-before/ZYLORAN.INI"

clk() { date +%s.%N; }

# ns on a CPU: of every task that was ever in the process's group, else of its threads alive now.
# Bytes it wrote (nearly all to its X socket: the programs write no files).
cpu_ns() {  # pid group
  if [[ -n "$2" ]]; then cat "$2/cpuacct.usage"; return; fi
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'
}
# A group of its own for a process about to start, or nothing where groups cannot be made.
new_group() {  # name
  local g="$groups/zyl-cost-$$-$1"
  [[ -d "$g" ]] || mkdir "$g" 2>/dev/null || return 0
  echo "$g"
}
# The switches each thread made (it gave up the CPU: preemption by others is the machine's load),
# as "tid count" lines. A thread that ends before the round does counts up to its last sighting.
thread_switches() {
  for t in /proc/"$1"/task/*; do
    awk -v t="${t##*/}" '/^voluntary_ctxt_switches/ {print t, $2}' "$t/status" 2>/dev/null || true
  done
}
# Every thread's count seen from start to stop, each tid at its last sighting, less what the
# threads had at the start.
watch_switches() {  # pid seconds out
  local pid=$1 until=$(($(date +%s) + $2))
  thread_switches "$pid" | sed 's/^/start /' >"$3"
  while (($(date +%s) < until)); do
    thread_switches "$pid" >>"$3"
    sleep 0.5
  done
  thread_switches "$pid" >>"$3"
}
switches_of() {  # file
  awk '$1 == "start" {start[$2] = $3; next} {last[$1] = $2}
    END {for (t in last) s += last[t] - start[t]; print s + 0}' "$1"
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
watch_zyloran() {  # start-ns seconds fbdir; prints "status-ms first-ms phase-median phase-max seconds"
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
  echo "$(ms_since "$opened" "$closed") $(/usr/bin/python3 "$top/bench/fb_watch.py" "$3/Xvfb_screen0" "$start_ns" "$x" "$y" "$2")"
}

# Runs one program on its own X server; prints "cpu_ms_per_min peak_mb private_mb threads
# switches_per_s kb_per_s first_frame_ms status_ms phase_median_ms phase_max_ms clean_private_mb
# server_cpu_ms_per_min".
measure() {  # name window-name-pattern command...
  local name=$1 pattern=$2
  shift 2
  local start_ns pid watch="" watcher="" group server_group xvfb_pid DISPLAY
  group=$(new_group "$name")
  server_group=$(new_group "$name-server")
  # The server's framebuffer in a file that fb_watch.py reads.
  mkdir -p "$work/fb/$name"
  (
    [[ -z "$server_group" ]] || echo "$BASHPID" >"$server_group/cgroup.procs"
    start_xvfb -screen 0 1280x1024x24 -noreset -fbdir "$work/fb/$name"
    echo "$xvfb_pid"
    echo "$DISPLAY"
    wait
  ) >"$work/$name.servers" &
  for _ in $(seq 100); do [[ $(wc -l <"$work/$name.servers") -ge 2 ]] && break; sleep 0.1; done
  { read -r xvfb_pid; read -r DISPLAY; } <"$work/$name.servers"
  export DISPLAY
  start_ns=$(date +%s%N)
  (
    [[ -z "$group" ]] || echo "$BASHPID" >"$group/cgroup.procs"
    cd "$work/$name" 2>/dev/null || cd "$work/${name%%-*}" 2>/dev/null || cd "$work"
    exec env HOME="$work/gkrellm-home" "$@"
  ) >/dev/null 2>&1 &
  pid=$!
  if [[ "$name" == zyloran* ]]; then
    watch_zyloran "$start_ns" $((warmup + seconds)) "$work/fb/$name" >"$work/watch.$name" &
    watcher=$!
  else
    first_window "$(awk -v n="$start_ns" 'BEGIN {printf "%.9f", n / 1e9}')" "$pattern" >"$work/watch.$name"
  fi
  sleep "$warmup"
  local c0 x0 w0 c1 x1 w1
  c0=$(cpu_ns "$pid" "$group") x0=$(cpu_ns "$xvfb_pid" "$server_group") w0=$(written "$pid") || true
  watch_switches "$pid" "$seconds" "$work/switches.$name"
  if ! kill -0 "$pid" 2>/dev/null; then
    # It ended before its time: no figures of this round.
    echo "$name ended before the end of its round" >&2
    echo "NA NA NA NA NA NA NA NA NA NA NA NA"
    kill "$xvfb_pid" 2>/dev/null || true
    return
  fi
  c1=$(cpu_ns "$pid" "$group") x1=$(cpu_ns "$xvfb_pid" "$server_group") w1=$(written "$pid")
  local peak private clean threads sw
  sw=$(switches_of "$work/switches.$name")
  peak=$(status_kb "$pid" VmHWM)
  private=$(rollup_kb "$pid" Private_Dirty)
  clean=$(rollup_kb "$pid" Private_Clean)
  threads=$(status_kb "$pid" Threads)
  [[ -z "$watcher" ]] || wait "$watcher"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  read -r -a seen <"$work/watch.$name" || true  # a peer's line has no newline
  if [[ "$name" == zyloran* ]]; then
    watch="${seen[1]} ${seen[0]} ${seen[2]} ${seen[3]}"
  else
    watch="${seen[0]:-NA} NA NA NA"
  fi
  awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v sw="$sw" -v w="$((w1 - w0))" -v s="$seconds" \
    -v p="$peak" -v pr="$private" -v cl="$clean" -v t="$threads" -v ff="$watch" \
    'BEGIN {printf "%.1f %.1f %.1f %d %.1f %.2f %s %.1f %.1f\n", c / 1e6 * 60 / s, p / 1024, pr / 1024,
      t, sw / s, w / 1024 / s, ff, cl / 1024, x / 1e6 * 60 / s}'
}

peers=(zyloran xcb-floor qwidget-1-thread tick-floor xclock conky-1s conky-0.25s gkrellm)
declare -A command=(
  [zyloran]="$program"
  [xcb-floor]="$benchdir/zyl_xcb_floor"
  [qwidget-1-thread]="$benchdir/zyl_qwidget_peer"
  [tick-floor]="$benchdir/zyl_tick_floor"
  [xclock]="xclock -digital -update 1"
  [conky-1s]="conky -c $work/conky1.conf"
  [conky-0.25s]="conky -c $work/conky025.conf"
  [gkrellm]="gkrellm"
)
declare -A window=(
  [zyloran]='^Zyloran v1.2$' [xcb-floor]='^xcb floor$' [qwidget-1-thread]='^qwidget peer$'
  [tick-floor]='^tick floor$' [xclock]='^xclock$' [conky-1s]='^conky-1s$'
  [conky-0.25s]='^conky-0.25s$' [gkrellm]='gkrellm'
)
if [[ -n "${BEFORE:-}" ]]; then
  before=$(realpath "$BEFORE")
  sync "$before"
  peers=(zyloran zyloran-before "${peers[@]:1}")
  command[zyloran-before]=$before
  window[zyloran-before]='^Zyloran v1.2$'
fi
for p in xcb-floor qwidget-1-thread tick-floor; do
  [[ -x "${command[$p]}" ]] || { echo "${command[$p]} is not built (-DZYL_BENCH=ON)" >&2; exit 1; }
done
noisy=()
for round in $(seq "$rounds"); do
  load=$(cut -d' ' -f1 /proc/loadavg)
  mark=""
  if awk -v l="$load" 'BEGIN {exit !(l > 1)}'; then
    mark=" NOISY"
    noisy+=("$round")
  fi
  echo "round $round of $rounds (${seconds} s each, all at once; load $(cut -d' ' -f1-3 /proc/loadavg))$mark" >&2
  started=()
  for p in "${peers[@]}"; do
    # shellcheck disable=SC2086  # the command's words
    measure "$p" "${window[$p]}" ${command[$p]} >"$work/r$round.$p" &
    started+=($!)
  done
  # Only the measurements: a bare wait would wait for the X servers too.
  for job in "${started[@]}"; do wait "$job" || echo "a measurement of round $round failed" >&2; done
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

median_range() {  # column files...
  local col=$1
  shift
  cat "$@" | awk -v c="$col" '$c != "NA" {print $c}' | sort -g | awk '{v[NR] = $1} END {
    if (NR == 0) printf "NA"; else if (NR == 1) printf "%s", v[1]; else printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
median() { median_range "$@" | awk '{print $1}'; }

printf '\n%-17s %-18s %-18s %-16s %-16s %-18s %-8s %-16s %-16s %-10s\n' program "CPU ms/min" \
  "X server ms/min" "peak RSS MB" "private MB" "clean private MB" threads "own switches/s" \
  "KB/s written" "first ms"
for p in "${peers[@]}"; do
  files=("$work"/r*."$p")
  printf '%-17s %-18s %-18s %-16s %-16s %-18s %-8s %-16s %-16s %-10s\n' "$p" \
    "$(median_range 1 "${files[@]}")" "$(median_range 12 "${files[@]}")" \
    "$(median_range 2 "${files[@]}")" "$(median_range 3 "${files[@]}")" \
    "$(median_range 11 "${files[@]}")" "$(median 4 "${files[@]}")" \
    "$(median_range 5 "${files[@]}")" "$(median_range 6 "${files[@]}")" "$(median 7 "${files[@]}")"
done
((${#noisy[@]} == 0)) || echo "noisy rounds (begun above a load of 1): ${noisy[*]}"
echo
for col in 1 12 5 6; do
  z=$(median "$col" "$work"/r*.zyloran)
  line=""
  for p in "${peers[@]:1}"; do
    m=$(median "$col" "$work"/r*."$p")
    line+=$(awk -v z="$z" -v m="$m" -v p="$p" 'BEGIN {printf "  %s %s", p, (m > 0 ? sprintf("%.2f", z / m) : "n/a")}')
  done
  case $col in 1) what="CPU" ;; 12) what="X server CPU" ;; 5) what="switches" ;; 6) what="bytes" ;; esac
  echo "Zyloran / peer, $what:$line"
done
echo
awk -v z="$(median 1 "$work"/r*.zyloran)" -v fl="$(median 1 "$work"/r*.xcb-floor)" \
  -v p="$(median 2 "$work"/r*.zyloran)" -v qp="$(median 2 "$work"/r*.qwidget-1-thread)" \
  -v pr="$(median 3 "$work"/r*.zyloran)" -v cl="$(median 11 "$work"/r*.zyloran)" \
  -v sw="$(median 5 "$work"/r*.zyloran)" -v kb="$(median 6 "$work"/r*.zyloran)" \
  -v f="$(median 7 "$work"/r*.zyloran)" -v s="$(median 8 "$work"/r*.zyloran)" \
  -v ph="$(median 9 "$work"/r*.zyloran)" -v pm="$(median 10 "$work"/r*.zyloran)" 'BEGIN {
  printf "Zyloran: CPU %.2f of the raw-xcb floor (goal <= 1.6)\n", (fl > 0 ? z / fl : 0)
  printf "Zyloran: %s thread switches/s (goal <= 4.5), %s KB/s written\n", sw, kb
  printf "Zyloran: private %s MB (goal <= 5), clean private %s MB\n", pr, cl
  printf "Zyloran: peak RSS %s MB, %.1f MB above the one-thread QWidget program (goal <= 4)\n", p, p - qp
  printf "Zyloran: the seconds change %s ms after the wall-clock second (median), at most %s (goal <= 20)\n", ph, pm
  printf "Zyloran: status dialog %s ms, first planet frame %s ms after start\n", s, f}'
