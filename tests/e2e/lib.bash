# Shared steps of the end-to-end tests: a private X server, the program in a fresh directory.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.bash"

# A private X server, so that tests running side by side never share one.
start_x() { start_xvfb -screen 0 1024x768x24 -noreset; }

stop_x() { kill "${xvfb_pid:-}" 2>/dev/null || true; }

# Says what went wrong and ends the test; a script that goes on after a failure has its own.
fail() {
  echo "$*"
  exit 1
}

# A scratch directory $work, removed at exit after the program ($pid), a window manager ($wm_pid),
# the desktop and the X server, whichever of them were started.
make_scratch() {
  work=$(mktemp -d)
  pid=
  wm_pid=
  trap 'kill $pid $wm_pid 2>/dev/null || true; stop_desktop; stop_x; rm -rf "$work"' EXIT
}

# A scratch directory as the current one, with a private X server.
start_in_scratch() {
  make_scratch
  start_x
  cd "$work"
}

# Waits for a window whose name matches; prints its id.
wait_window() {
  local pattern=$1 id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $pattern" >&2
  return 1
}

# Starts the program ($program) in $work with its errors in $work/stderr; sets $pid, and $frame
# once the main window is on screen.
start_program() {
  HOME="$work" "$program" 2>"$work/stderr" &
  pid=$!
  frame=$(wait_window '^Zyloran v1.2$')
}

# Ends the program ($pid), if it still runs, and waits for it.
end_program() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

# Sends a key to a window as a user would: focus it, then type.
key_to() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}

geometry() {  # prints "x y width height" in X's coordinates (origin top-left)
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Retries a command for up to five seconds; true as soon as it succeeds.
within_5s() {
  for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
  return 1
}

# A desktop on the X server: openbox, and a panel along the bottom that reserves its strip of the
# screen. Returns once the window manager answers and the work area ends above the panel.
start_desktop() {
  desktop_home=$(mktemp -d)
  HOME="$desktop_home" openbox --sm-disable >/dev/null 2>&1 &
  openbox_pid=$!
  HOME="$desktop_home" tint2 -c "$(dirname "${BASH_SOURCE[0]}")/panel.tint2rc" >/dev/null 2>&1 &
  panel_pid=$!
  within_5s panel_reserved && return 0
  echo "the window manager or its panel did not start"
  return 1
}

stop_desktop() {
  kill ${panel_pid:-} ${openbox_pid:-} 2>/dev/null || true
  [[ -z "${desktop_home:-}" ]] || rm -rf "$desktop_home"
}

panel_reserved() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || return 1
  local screen_h work_y work_h
  screen_h=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[2]}')
  read -r _ work_y _ work_h < <(work_area)
  ((work_y + work_h < screen_h))
}

work_area() {  # prints "x y width height" of the first desktop's work area
  xprop -root _NET_WORKAREA 2>/dev/null | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'
}

hex_id() { printf '0x%x' "$1"; }

# The window manager's view of a window: its decoration (left right top bottom) and its state.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }
wm_state() { xprop -id "$1" _NET_WM_STATE | sed 's/.*= //'; }
has_title_bar() { local top; read -r _ _ top _ <<<"$(frame_extents "$1")"; ((top > 0)); }
is_modal() { [[ "$(wm_state "$1")" == *_NET_WM_STATE_MODAL* ]]; }

# Whether window $1 lies above window $2 in the window manager's stacking order.
stacked_above() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g' |
    awk -v a="$(hex_id "$1")" -v b="$(hex_id "$2")" \
      '{for (i = 1; i <= NF; i++) {if ($i == a) pa = i; if ($i == b) pb = i}} END {exit !(pa > pb && pb > 0)}'
}

wm_answers() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A window manager by name (openbox, xfwm4, or i3 as Debian configures it, its first-start wizard
# aside) on the X server; sets wm_pid and returns once it answers.
start_wm() {
  case $1 in
    openbox) HOME="$work" openbox --sm-disable >/dev/null 2>&1 & ;;
    xfwm4) HOME="$work" dbus-run-session xfwm4 --compositor=off >/dev/null 2>&1 & ;;
    i3)
      grep -v i3-config-wizard /etc/i3/config >"$work/i3.config"
      HOME="$work" i3 -c "$work/i3.config" >/dev/null 2>&1 &
      ;;
  esac
  wm_pid=$!
  within_5s wm_answers && return 0
  echo "$1 did not start"
  return 1
}

stop_wm() {
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=
}
