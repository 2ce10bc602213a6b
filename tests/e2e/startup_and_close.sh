#!/usr/bin/env bash
# A new user starts the program: the framed window "Zyloran v1.2" appears, 260 x 111, its
# lower-left corner at (5, 5) from the screen's lower-left corner; the close command ends it with
# exit code 0.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
start_program

about=$(wait_window '^About Zyloran v1.2$')
key_to "$about" Return
sleep 0.5

read -r x y w h < <(geometry "$frame")
screen_h=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[2]}')
bottom=$((screen_h - (y + h)))
echo "frame at x=$x bottom=$bottom size ${w}x${h}"
[[ "$w" == 260 && "$h" == 111 && "$x" == 5 && "$bottom" == 5 ]] || { echo "wrong geometry"; exit 1; }

key_to "$frame" F3
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
rc=$?
echo "exit code $rc"
[[ -f "$work/ZYLORAN.INI" ]] || { echo "no profile written"; exit 1; }
exit "$rc"
