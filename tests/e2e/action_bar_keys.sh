#!/usr/bin/env bash
# The action bar from the keyboard alone, without and with a window manager: F10, and Alt pressed
# and released on its own, highlight its first item; Right, Right and Enter then choose "E~xit".
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch

exit_by_keys() {  # how the bar is reached: the xdotool key for it
  printf '[Zyloran]\nAboutActive:=0\\0\n' >ZYLORAN.INI
  start_program
  sleep 0.7
  key_to "$frame" "$1"
  sleep 0.3
  import -window root "$work/highlight.png" 2>/dev/null || true
  xdotool key Right Right Return
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$2, $1: the keys did not reach the action bar"
    exit 1
  fi
  wait "$pid"
  echo "$2, $1: E~xit chosen from the keyboard"
}

exit_by_keys F10 "without a window manager"
exit_by_keys alt "without a window manager"
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
exit_by_keys F10 "with a window manager"
exit_by_keys alt "with a window manager"
