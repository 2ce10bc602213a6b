#!/usr/bin/env bash
# The planet page under openbox, xfwm4 and i3: a dialog transient for the frame whose hints offer
# no minimise, maximise or sizing, which stays as it is when a window manager minimises it or
# makes it full-screen anyway, and which keeps the keys when the user clicks the frame behind it.
# Help: it opens at the same place each time, beside the frame under the floating managers, and
# Escape closes it.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
make_scratch
cd "$work"

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
gone() { ! viewable "$1"; }
state_is_normal() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }

# _MOTIF_WM_HINTS: functions (resize 2, minimise 8, maximise 16) and decorations (resize
# handles 4, minimise 32, maximise 64) given and none of those among them.
offers_only_title_bar() {
  local flags functions decorations
  read -r flags functions decorations < <(xprop -id "$1" _MOTIF_WM_HINTS |
    sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3}')
  ((flags == 3 && (functions & 26) == 0 && (decorations & 100) == 0 && (decorations & 8) != 0))
}

open_page() {
  local x y h
  read -r x y _ h < <(geometry "$frame")
  xdotool mousemove $((x + 100)) $((y + h - 8)) click --repeat 2 --delay 80 3
  page=$(wait_window 'Set Planets') || fail "$wm: a right double click opened no planet page"
}

check_page() {
  local actions
  [[ "$(xprop -id "$page" _NET_WM_WINDOW_TYPE)" == *_NET_WM_WINDOW_TYPE_DIALOG* ]] ||
    fail "$wm: the page is not a dialog"
  [[ "$(xprop -id "$page" WM_TRANSIENT_FOR)" == *"$(hex_id "$frame")" ]] ||
    fail "$wm: the page is not transient for the frame"
  offers_only_title_bar "$page" || fail "$wm: hints $(xprop -id "$page" _MOTIF_WM_HINTS)"
  actions=$(xprop -id "$page" _NET_WM_ALLOWED_ACTIONS)
  [[ "$actions" != *_RESIZE* && "$actions" != *_MAXIMIZE* ]] || fail "$wm: $actions"
  # Openbox offers minimising every dialog whatever its hints say; the others follow them.
  [[ "$wm" == openbox || "$actions" != *_MINIMIZE* ]] || fail "$wm: $actions"
  echo "$wm: the page is a dialog for the frame; allowed: ${actions#*= }"
}

check_page_stays() {
  local before
  before=$(geometry "$page")
  xdotool windowminimize "$page"
  sleep 1
  state_is_normal "$page" && state_is_normal "$frame" ||
    fail "$wm: minimising the page left page or frame minimised"
  wmctrl -i -r "$page" -b add,fullscreen
  sleep 1
  [[ "$(geometry "$page")" == "$before" ]] ||
    fail "$wm: full screen moved the page from $before to $(geometry "$page")"
  echo "$wm: the page stays as it is through minimise and full screen"
}

# A click on the frame behind the page, then keys as the user types them: Escape closes the page.
check_keys_stay() {
  local x y h
  read -r x y _ h < <(geometry "$frame")
  xdotool mousemove $((x + 100)) $((y + h - 8)) click 1
  sleep 0.7
  xdotool key Escape
  within_5s gone "$page" || fail "$wm: after a click on the frame, Escape did not reach the page"
  echo "$wm: after a click on the frame the keys stay with the page"
}

open_help() {  # F1 on the frame; sets help
  key_to "$frame" F1
  help=$(wait_window '^Zyloran v1.2 Help$') || fail "$wm: F1 opened no help window"
  sleep 0.5
}

check_help() {
  local first second x y w h hx hy hw hh
  open_help
  first=$(geometry "$help")
  key_to "$help" Escape
  within_5s gone "$help" || fail "$wm: Escape did not close the help window"
  open_help
  second=$(geometry "$help")
  [[ "$first" == "$second" ]] || fail "$wm: help opened at $first, then at $second"
  read -r x y w h < <(geometry "$frame")
  read -r hx hy hw hh <<<"$second"
  # A tiling manager tiles the help window as it tiles every window of its kind.
  [[ "$wm" == i3 ]] || ((hx > x + w && hx + hw <= 1024 && hy >= 0 && hy + hh <= 768)) ||
    fail "$wm: help at $second is not beside the frame at $x $y $w $h, on the screen"
  key_to "$help" Escape
  echo "$wm: help opens at $second each time; Escape closes it"
}

for wm in openbox xfwm4 i3; do
  start_x
  start_wm "$wm" || exit 1
  printf '[Zyloran]\nAboutActive:=0\\0\nRandomPlanet=0\n' >ZYLORAN.INI
  start_program
  sleep 0.5
  open_page
  check_page
  check_page_stays
  check_keys_stay
  check_help
  end_program
  stop_wm
  stop_x
done
