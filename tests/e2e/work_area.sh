#!/usr/bin/env bash
# Under a window manager that keeps a 40-pixel band at the bottom of the screen for a panel, a
# new user's window stands 5 pixels above that band, and a saved position off the screen brings
# the window back wholly onto the work area.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
band=40
sed "s|<bottom>0</bottom>|<bottom>$band</bottom>|" /etc/xdg/openbox/rc.xml >"$work/rc.xml"
openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q = && break; sleep 0.1; done
screen_h=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[2]}')
screen_w=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1]}')
area_h=$((screen_h - band))

run() {  # profile text; leaves the frame's geometry in x y w h
  printf '%b' "$1" >ZYLORAN.INI
  start_program
  sleep 0.7
  read -r x y w h < <(geometry "$frame")
  echo "frame at x=$x y=$y size ${w}x${h}"
}

stop() {
  key_to "$frame" F3
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid"
}

run '[Zyloran]\nAboutActive:=0\\0\n'
bottom=$((screen_h - (y + h)))
[[ "$x" == 5 && "$bottom" == $((band + 5)) ]] || { echo "not 5 pixels above the panel band"; exit 1; }
stop

for position in 'XPosition=5000\nYPosition=5000' 'XPosition=-3000\nYPosition=-3000'; do
  run "[Zyloran]\nAboutActive:=0\\\\0\n$position\n"
  ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= area_h)) ||
    { echo "a saved position off the screen left the window off the work area"; exit 1; }
  stop
done
