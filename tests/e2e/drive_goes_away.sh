#!/usr/bin/env bash
# A user watches drive D, mapped onto a directory, as bars: while the directory is there its bar
# is never the grey one of a drive that cannot be read; once removed, the grey frame shows within
# one round of the statistics; made again, the drive's reading is back within one round.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
mkdir "$work/disk"
printf '[Zyloran]\nSwapfile=C:\\os2\\system\nStatsType:=6133\nAboutActive:=0\n' >"$work/ZYLORAN.INI"
HOME="$work" ZYLORAN_DRIVES="D=$work/disk" "$program" D 2>"$work/stderr" &
pid=$!
frame=$(wait_window '^Zyloran v1.2$')
sleep 0.5
read -r x y _ h < <(geometry "$frame")

# The lower-left corner of the bar's frame, at (74, 5) from the frame's lower-left corner.
corner() {
  import -window root -crop "1x1+$((x + 74))+$((y + h - 1 - 5))" -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# Whether the grey frame shows at least once in a round of seven statistics (eight seconds).
grey_in_a_round() {
  for _ in $(seq 32); do
    [[ "$(corner)" == "#808080" ]] && return 0
    sleep 0.25
  done
  return 1
}

if grey_in_a_round; then echo "drive D shown as not available while it is there"; exit 1; fi
rm -rf "$work/disk"
grey_in_a_round || { echo "drive D never shown as not available after its directory went"; exit 1; }
mkdir "$work/disk"
sleep 1.5
if grey_in_a_round; then echo "drive D still not available after its directory came back"; exit 1; fi
echo "drive D went away and came back"
