#!/usr/bin/env bash
# The program on a desktop with a window manager (openbox) and a panel along the bottom:
# the swap-path dialog of a profile whose directory is gone and its message box are decorated,
# modal and on top; the frame carries only its own title bar and stands 5 pixels above the panel;
# the About box stays above the frame and keeps the keys from it; dragging the title bar moves
# the frame; closing it from the window manager ends the program with code 0.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
start_desktop
export XDG_RUNTIME_DIR=$work
printf '[Zyloran]\nSwapfile=C:\\NOWHERE\n' >ZYLORAN.INI
HOME="$work" "$program" 2>"$work/stderr" &
pid=$!

# Decorated by the window manager, marked modal, and (given a second window) above that one.
check_modal() {  # name window [window-below]
  within_5s has_title_bar "$2" || fail "$1 has no title bar of the window manager"
  within_5s is_modal "$2" || fail "$1 is not modal"
  [[ -z "${3:-}" ]] || within_5s stacked_above "$2" "$3" || fail "$1 is not above its owner"
  echo "$1: decoration $(frame_extents "$2"); state $(wm_state "$2")"
}

type_into() {  # window text
  key_to "$1" ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}

frame_moved_to() {  # window x y
  local x y
  read -r x y _ _ < <(geometry "$1")
  ((x == $2 && y == $3))
}

dialog=$(wait_window '^Set Zyloran Path$')
check_modal "swap-path dialog" "$dialog"
type_into "$dialog" 'C:\NOWHERE\ELSE'
box=$(wait_window '^Zyloran v1.2$')
check_modal "message box" "$box" "$dialog"
key_to "$box" Return
within_5s bash -c "! xwininfo -id $box 2>/dev/null | grep -q IsViewable" || fail "the box stayed open"
type_into "$dialog" 'C:\OS2\SYSTEM'

frame=$(wait_window '^Zyloran v1.2$')
about=$(wait_window '^About Zyloran v1.2$')
check_modal "About box" "$about" "$frame"

read -r x y w h < <(geometry "$frame")
read -r work_x work_y _ work_h < <(work_area)
echo "frame at x=$x y=$y size ${w}x${h}, decoration $(frame_extents "$frame");" \
  "the work area ends at y=$((work_y + work_h))"
[[ "$(frame_extents "$frame")" == "0 0 0 0" ]] || fail "the window manager decorates the frame"
[[ "$w" == 260 && "$h" == 111 ]] || fail "wrong frame size"
((x == work_x + 5 && y + h == work_y + work_h - 5)) || fail "the frame is not 5 pixels clear of the panel"

# A click on the frame leaves the About box in front, and F3 does not reach the frame.
xdotool mousemove $((x + 30)) $((y + 70)) click 1
sleep 0.5
stacked_above "$about" "$frame" || fail "a click on the frame brought it above the About box"
xdotool key F3
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "a key reached the frame behind the modal About box"
key_to "$about" Return
within_5s bash -c "! xwininfo -id $about 2>/dev/null | grep -q IsViewable" || fail "About stayed open"

# A drag on the title bar, as a user makes it: press, a few moves, release.
xdotool mousemove $((x + 130)) $((y + 8)) mousedown 1
sleep 0.2
for _ in 1 2 3 4 5; do
  xdotool mousemove_relative -- 20 -40
  sleep 0.05
done
xdotool mouseup 1
within_5s frame_moved_to "$frame" $((x + 100)) $((y - 200)) ||
  fail "the drag by (100, -200) left the frame at $(geometry "$frame")"
echo "dragged by (100, -200) to $(geometry "$frame")"

wmctrl -i -c "$frame"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
rc=0
wait "$pid" || rc=$?
pid=
echo "closed by the window manager: exit code $rc"
exit "$rc"
