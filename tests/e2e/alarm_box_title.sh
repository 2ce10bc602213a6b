#!/usr/bin/env bash
# The alarm box under openbox is wide enough for its whole title: the title set in openbox's
# title font (sans 8 bold) beside its icon and its three buttons (title layout NLIMC).
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
start_wm openbox

# Openbox's icon at the left, its minimise, maximise and close buttons at the right.
title_bar_buttons=75

# The alarm rings as the clock reaches the next minute; the program's first reading has to come
# before that minute, so a start in the last seconds of a minute waits for the next one.
while (($(date +%-S) >= 55)); do sleep 1; done
next=$(date -d '+1 minute' '+%-H %-M')
read -r hours minutes <<<"$next"
printf '[Zyloran]\nAboutActive:=0\\0\nAlarmType=0\nAlarmActive=1\nAlarmHours=%s\nAlarmMinutes=%s\n' \
  "$hours" "$minutes" >ZYLORAN.INI
start_program
for _ in $(seq 70); do
  box=$(xdotool search --onlyvisible --name 'Zyloran v1.2 Message' 2>/dev/null | head -n 1 || true)
  [[ -n "$box" ]] && break
  sleep 1
done
[[ -n "$box" ]] || fail "the alarm did not ring"
sleep 0.5
title=$(xprop -id "$box" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')
title_w=$(convert -font DejaVu-Sans-Bold -pointsize 8 -density 96 label:"$title" -format '%w' info:)
read -r _ _ w _ < <(geometry "$box")
echo "the alarm box is $w pixels wide; its title \"$title\" needs $title_w and the buttons $title_bar_buttons"
((w >= title_w + title_bar_buttons)) || fail "the box cuts its title"
