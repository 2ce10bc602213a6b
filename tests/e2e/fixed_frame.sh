#!/usr/bin/env bash
# Under floating window managers (openbox, xfwm4) and a tiling one with its bar (i3, as Debian
# configures it): maximise, full screen and a resize request leave the frame at its size, with the
# controls shown (260 x 111) and hidden with both statistics (309 x 66), showing what it showed
# before; the size is the least and the largest in its hints; under i3 it floats 5 pixels above
# i3bar, and Minimize, which i3 ignores, shows the frame's own desktop icon.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
make_scratch
cd "$work"

shot() {  # file: the frame as it is on the screen
  local x y w h
  read -r x y w h < <(geometry "$frame")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
}

# The rows in which two pictures differ, "top height", or nothing when they are the same.
changed_rows() {
  convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 > 0 {print $4, $2}'
}

has_size() {  # width height
  local w h
  read -r _ _ w h < <(geometry "$frame")
  ((w == $1 && h == $2))
}

# The clock's seconds tick in between two pictures: that line of the client may differ, no other.
same_but_clock() {  # before after
  local top height
  read -r top height < <(changed_rows "$1" "$2") || return 0
  ((top >= tick_top && top + height <= tick_top + tick_height))
}

check_kept() {  # window-manager width height
  local size
  size=$(xprop -id "$frame" WM_NORMAL_HINTS | grep -c "specified m[a-z]* size: $2 by $3" || true)
  ((size == 2)) || fail "$1: the hints do not give $2 x $3 as least and largest size"
  shot before.png
  sleep 1.1
  shot tick.png
  read -r tick_top tick_height < <(changed_rows before.png tick.png) ||
    fail "$1: the clock did not tick"
  for attempt in "wmctrl -i -r $frame -b add,maximized_vert,maximized_horz" \
    "wmctrl -i -r $frame -b add,fullscreen" "xdotool windowsize $frame 400 300"; do
    $attempt
    sleep 0.7
    within_5s has_size "$2" "$3" || fail "$1: '$attempt' left the frame $(geometry "$frame")"
    shot after.png
    same_but_clock tick.png after.png ||
      fail "$1: '$attempt' changed rows $(changed_rows tick.png after.png) of the frame"
  done
  echo "$1: $2 x $3 kept through maximise, full screen and resize"
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# The minimize button leaves the frame as it was under i3: the frame makes way for its icon, and a
# double click on the icon brings the frame back.
check_icon_instead() {
  local x y w icon
  read -r x y w _ < <(geometry "$frame")
  xdotool mousemove $((x + w - 10)) $((y + 10)) click 1
  within_5s bash -c "! xwininfo -id $frame | grep -q IsViewable" || fail "i3: the frame stayed"
  icon=$(wait_window '^Zyloran v1.2$')
  read -r x y _ _ < <(geometry "$icon")
  xdotool mousemove $((x + 20)) $((y + 20)) click --repeat 2 --delay 80 1
  within_5s viewable "$frame" || fail "i3: a double click on the icon left the frame hidden"
  echo "i3: Minimize shows the desktop icon; its double click restores the frame"
}

run_under() {  # window-manager
  start_x
  start_wm "$1" || exit 1
  printf '[Zyloran]\nAboutActive:=0\\0\nPlanetsOn=0\nStatsOn=0\n' >ZYLORAN.INI
  start_program
  within_5s has_size 260 111 || fail "$1: the frame starts at $(geometry "$frame")"
  if [[ "$1" == i3 ]]; then
    local bar_y x y
    read -r _ bar_y _ _ < <(geometry "$(xdotool search --sync --class i3bar | head -n 1)")
    read -r x y _ _ < <(geometry "$frame")
    ((x == 5 && y + 111 == bar_y - 5)) ||
      fail "i3: the frame stands at $x, $y, not 5 pixels above i3bar at y=$bar_y"
    echo "i3: the frame floats 5 pixels above i3bar"
  fi
  check_kept "$1" 260 111
  [[ "$1" != i3 ]] || check_icon_instead
  end_program
  printf '[Zyloran]\nAboutActive:=0\\0\nPlanetsOn=0\nStatsOn=0\nTitleBarHidden=1\n' >ZYLORAN.INI
  printf 'UnHideOnExit:=0\\0\nStatsBoth:=1\\0\n' >>ZYLORAN.INI
  start_program
  within_5s has_size 309 66 || fail "$1: the hidden frame starts at $(geometry "$frame")"
  check_kept "$1" 309 66
  end_program
  stop_wm
  stop_x
}

for wm in openbox i3 xfwm4; do run_under "$wm"; done
