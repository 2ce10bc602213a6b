#!/usr/bin/env bash
# Drive D is a FUSE file system whose statfs never answers. While the user watches its line, the
# clock's seconds go on changing every second, D reads "not available" in grey, and a message-box
# alarm set for the coming minute rings on time.
set -euo pipefail
program=$1
hung_fs=$2/tests/e2e/hung_fs
. "$(dirname "$0")/lib.bash"
[[ -x "$hung_fs" ]] || { echo "hung_fs was not built: libfuse3-dev is missing"; exit 1; }
start_in_scratch
fuse_pid=
# The file system goes before the scratch directory, which cannot be removed while it hangs.
trap 'kill $pid 2>/dev/null || true; kill $fuse_pid 2>/dev/null || true; wait $fuse_pid 2>/dev/null || true
  umount -l "$work/hung" 2>/dev/null || true; stop_x; rm -rf "$work"' EXIT
mkdir "$work/hung"
"$hung_fs" "$work/hung" &
fuse_pid=$!
within_5s grep -q " $work/hung " /proc/self/mountinfo || { echo "the FUSE file system did not mount"; exit 1; }

# The alarm's minute is at least 20 seconds away, so that the clock is watched before it.
alarm=$(date -d "@$(($(date +%s) + 80))" '+%H %M')
read -r hours minutes <<<"$alarm"
hours=$((10#$hours)) minutes=$((10#$minutes))
((hours == 0)) && hours=24
printf '[Zyloran]\nSwapfile=C:\\os2\\system\nStatsType:=6132\nAboutActive:=0\nAlarmActive:=1\nAlarmType:=0\nAlarmHours:=%d\nAlarmMinutes:=%d\nAlarmMessage=Hung drive alarm\n' \
  "$hours" "$minutes" >"$work/ZYLORAN.INI"
HOME="$work" ZYLORAN_DRIVES="D=$work/hung" "$program" D 2>"$work/stderr" &
pid=$!
frame=$(wait_window '^Zyloran v1.2$')
read -r x y _ h < <(geometry "$frame")

# The clock's rows, above the statistics line, and the line's rows, from x = 74 on.
clock() { import -window root -crop "180x44+$((x + 74))+$((y + h - 65))" -depth 8 rgb:- | md5sum; }
line_has_grey() {
  [[ "$(import -window root -crop "180x16+$((x + 74))+$((y + h - 18))" -depth 8 txt:-)" == *'#808080'* ]]
}

# Twenty samples half a second apart, through two rounds of the six statistics: the clock never
# stands for more than three samples, and D's line shows grey at least once.
last= same=0 grey=0
for _ in $(seq 20); do
  now=$(clock)
  if [[ "$now" == "$last" ]]; then
    same=$((same + 1))
    ((same < 3)) || { echo "the clock stood still for 1.5 s while drive D hung"; exit 1; }
  else
    same=0
  fi
  last=$now
  line_has_grey && grey=1
  sleep 0.5
done
((grey)) || { echo "drive D was never shown as not available"; exit 1; }

# The alarm's box is up within a few seconds of its minute.
deadline=$(date -d "$(printf '%02d:%02d' $((hours % 24)) "$minutes")" +%s)
((deadline < $(date +%s) - 60)) && deadline=$((deadline + 86400))
until box=$(xdotool search --onlyvisible --name 'Zyloran v1.2 Message' 2>/dev/null | head -n 1) && [[ -n "$box" ]]; do
  (($(date +%s) <= deadline + 3)) || { echo "the alarm did not ring on its minute while drive D hung"; exit 1; }
  sleep 0.2
done
xdotool key --window "$box" Return 2>/dev/null || true

# The program's helper stays in the kernel until the file system answers or goes away, and with
# it the ending process: the file system goes first.
kill "$pid"
kill "$fuse_pid"
wait "$fuse_pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
umount -l "$work/hung" 2>/dev/null || true

# Start-up with the swap directory on a drive whose every request hangs: the swap check finds the
# drive not ready and asks for the directory, instead of hanging before any window.
"$hung_fs" --everything "$work/hung" &
fuse_pid=$!
within_5s grep -q " $work/hung " /proc/self/mountinfo || { echo "the FUSE file system did not mount again"; exit 1; }
printf '[Zyloran]\nSwapfile=D:\\swap\nAboutActive:=0\n' >"$work/ZYLORAN.INI"
HOME="$work" ZYLORAN_DRIVES="D=$work/hung" "$program" D 2>"$work/stderr" &
pid=$!
wait_window '^Set Zyloran Path$' >/dev/null || { echo "start-up hung on the swap directory of drive D"; exit 1; }
echo "the clock, the alarm and start-up kept going while drive D hung"
