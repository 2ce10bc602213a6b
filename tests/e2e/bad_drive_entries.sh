#!/usr/bin/env bash
# Each ZYLORAN_DRIVES entry the program cannot use is named once on standard error with the
# form an entry takes, while the good ones ("D:", lower case, "~/") are taken without a word.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
mkdir -p "$work/data" "$work/more"
printf '[Zyloran]\nSwapfile=C:\\os2\\system\nStatsType:=6132\nAboutActive:=0\n' >"$work/ZYLORAN.INI"
bad=("E=data" "F=/a,G=/b" "M=/srv" "H/srv" "JJ=/srv")
good=("D:$work/data" "i=~/more")
map=$(IFS=';'; echo "${good[*]};${bad[*]}")
HOME="$work" ZYLORAN_DRIVES="$map" "$program" L 2>"$work/stderr" &
pid=$!
wait_window '^Zyloran v1.2$' >/dev/null
sleep 3  # a round of runs, each reading the map again
for entry in "${bad[@]}"; do
  count=$(grep -cF "ZYLORAN_DRIVES entry \"$entry\" is not used: " "$work/stderr" || true)
  ((count == 1)) || { echo "entry $entry named $count times"; cat "$work/stderr"; exit 1; }
  grep -F "\"$entry\"" "$work/stderr" | grep -qF "each entry takes the form D=/path" ||
    { echo "entry $entry: its line does not give the form"; exit 1; }
done
if grep -F ZYLORAN_DRIVES "$work/stderr" | grep -qF -e "${good[0]}" -e "${good[1]}"; then
  echo "a good entry was refused"; cat "$work/stderr"; exit 1
fi
echo "each bad ZYLORAN_DRIVES entry was named once"
