#!/usr/bin/env bash
# The frame's system menu, without and with a window manager: "Restore" is greyed on a normal
# window, so the first item the keyboard reaches is "Move"; Move follows the arrow keys and the
# mouse; Minimize takes the frame off the screen and it comes back whole.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch

mapped() { xwininfo -id "$1" | grep -q 'IsViewable'; }
fail() {
  echo "$where: $*"
  import -window root "$work/failed.png" 2>/dev/null || true
  exit 1
}

open_system_menu() {  # then the keys that choose in it
  read -r x y _ _ < <(geometry "$frame")
  xdotool mousemove $((x + 10)) $((y + 10)) click 1
  sleep 0.5
  xdotool key "$@"
  sleep 0.5
}

check_menu() {
  printf '[Zyloran]\nAboutActive:=0\\0\n' >ZYLORAN.INI
  start_program
  sleep 0.7
  read -r x0 y0 _ _ < <(geometry "$frame")

  open_system_menu Down Return
  xdotool key Right Right Right Up Return
  sleep 0.5
  read -r x1 y1 _ _ < <(geometry "$frame")
  ((x1 == x0 + 30 && y1 == y0 - 10)) || fail "Move by keys gave ($x1, $y1) from ($x0, $y0)"

  open_system_menu Down Return
  read -r px py < <(xdotool getmouselocation | awk '{sub("x:", "", $1); sub("y:", "", $2); print $1, $2}')
  xdotool mousemove $((px + 40)) $((py + 20))
  sleep 0.3
  xdotool click 1
  sleep 0.5
  read -r x2 y2 _ _ < <(geometry "$frame")
  ((x2 == x1 + 40 && y2 == y1 + 20)) || fail "Move by mouse gave ($x2, $y2) from ($x1, $y1)"
  echo "$where: Move follows the keys and the mouse"

  open_system_menu Down Down Return
  for _ in $(seq 30); do mapped "$frame" || break; sleep 0.1; done
  mapped "$frame" && fail "Minimize left the frame on the screen"
  restore
  for _ in $(seq 30); do mapped "$frame" && break; sleep 0.1; done
  mapped "$frame" || fail "the minimized frame did not come back"
  read -r _ _ w h < <(geometry "$frame")
  [[ "$w" == 260 && "$h" == 111 ]] || fail "the frame came back at ${w}x${h}"
  echo "$where: Minimize and back"

  key_to "$frame" F3
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid"
}

where="without a window manager"
restore() {  # the icon on the desktop, opened with a double click
  local icon
  icon=$(xdotool search --onlyvisible --name '^Zyloran v1.2$' | grep -v "^$frame\$" | head -n 1)
  [[ -n "$icon" ]] || fail "no icon stands for the minimized frame"
  read -r ix iy iw ih < <(geometry "$icon")
  xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click --repeat 2 --delay 80 1
}
check_menu

where="with a window manager"
restore() { xdotool windowactivate "$frame" 2>/dev/null || true; }
start_desktop
check_menu
