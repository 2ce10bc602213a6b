#!/usr/bin/env bash
# ZYLORAN_PROC names a /proc root whose meminfo is a FIFO, a directory or a 200 MB file: for each
# the window opens, its clock goes on and the program keeps running.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
printf '[Zyloran]\nSwapfile=C:\\os2\\system\nStatsType:=6132\nAboutActive:=0\n' >"$work/ZYLORAN.INI"

make_fifo() { mkfifo "$1"; }
make_directory() { mkdir "$1"; }
make_large() {
  printf 'MemTotal: 16000000 kB\nMemAvailable: 6000000 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n' >"$1"
  truncate -s 200M "$1"
}

clock() { import -window root -crop "180x44+$((x + 74))+$((y + h - 65))" -depth 8 rgb:- | md5sum; }

for kind in fifo directory large; do
  rm -rf "$work/proc"
  mkdir -p "$work/proc/self"
  "make_$kind" "$work/proc/meminfo"
  HOME="$work" ZYLORAN_PROC="$work/proc" "$program" 2>"$work/stderr" &
  pid=$!
  frame=$(wait_window '^Zyloran v1.2$') || { echo "no window with a $kind as meminfo"; exit 1; }
  read -r x y _ h < <(geometry "$frame")
  first=$(clock)
  sleep 2.2
  [[ "$(clock)" != "$first" ]] || { echo "the clock stood still with a $kind as meminfo"; exit 1; }
  kill -0 "$pid" 2>/dev/null || { echo "the program ended with a $kind as meminfo"; exit 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
echo "a FIFO, a directory and a 200 MB file as meminfo neither hang nor end the program"
