#!/usr/bin/env bash
# The popup menu of the hidden form, with real clicks: button 2 on an item chooses nothing, a
# right double click runs the planet dialog, and button 1 chooses.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
printf '[Zyloran]\nAboutActive:=0\\0\nRandomPlanet=0\nTitleBarHidden=1\nUnHideOnExit:=0\\0\n' >ZYLORAN.INI
start_program
sleep 0.5
read -r x y w h < <(geometry "$frame")
[[ "$h" == 66 ]] || { echo "the controls did not start hidden (height $h)"; exit 1; }
# The popup opens 100 pixels right of and 25 above the frame's lower-left corner, so this point
# of the client lies under its lowest items.
px=$((x + 140)) py=$((y + h - 32))

alive() { kill -0 "$pid" 2>/dev/null; }
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 3
dialog=$(wait_window 'Set Planets') || { echo "a right double click opened no planet dialog"; exit 1; }
key_to "$dialog" Escape
for _ in $(seq 30); do no_window 'Set Planets' && break; sleep 0.1; done

# Each item of the lowest row in turn: button 2 must leave the program running.
xdotool mousemove "$px" "$py" click 3
sleep 0.7
for dy in 0 -21 -42 -63; do
  xdotool mousemove "$px" $((py + dy)) click 3
  sleep 0.4
done
sleep 0.5
alive || { echo "a button-2 press in the popup ended the program"; exit 1; }
no_window 'Set Planets' || { echo "a button-2 press in the popup opened a dialog"; exit 1; }
echo "button 2 chose nothing"

xdotool mousemove 600 200 click 1
sleep 0.5
xdotool mousemove "$px" "$py" click 3
sleep 0.7
import -window root "$work/popup.png" 2>/dev/null || true
# "E~xit" is the third of the four items; the lowest is "~Help".
xdotool mousemove "$px" $((py - 21)) click 1
for _ in $(seq 100); do alive || break; sleep 0.1; done
alive && { echo "button 1 on E~xit did not end the program"; exit 1; }
wait "$pid"
