#!/usr/bin/env bash
# Crash safety of the profile: start the program, step the planet, save with Alt+S and kill it
# with SIGKILL at a random moment around the save, ROUNDS times (100 by default). After every kill
# the profile is whole and holds either the settings before the save or those after it.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
rounds=${ROUNDS:-100}
work=$(mktemp -d)
pid=
trap 'kill -9 $pid 2>/dev/null || true; stop_x; rm -rf "$work"' EXIT
start_x
cd "$work"
printf '[Zyloran]\nAboutActive:=0\\0\nRandomPlanet=0\nCurPlanet=101\n' >ZYLORAN.INI
export XDG_RUNTIME_DIR=$work

planet() { awk -F= '$1 == "CurPlanet" {print $2}' ZYLORAN.INI; }
keys() { grep -c -E '^[A-Za-z]+:?=' ZYLORAN.INI; }

for round in $(seq "$rounds"); do
  before=$(planet)
  HOME="$work" "$program" 2>/dev/null &
  pid=$!
  frame=$(wait_window '^Zyloran v1.2$')
  key_to "$frame" Up
  xdotool key --clearmodifiers alt+s
  sleep "0.0$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  after=$(planet)
  head -n 1 ZYLORAN.INI | grep -q '^#\|^\[Zyloran\]' || { echo "round $round: the profile is damaged"; exit 1; }
  next=$((before == 175 ? 101 : before + 1))
  if [[ "$after" != "$before" && "$after" != "$next" ]]; then
    echo "round $round: CurPlanet was $before, is now '$after'"; exit 1
  fi
  if [[ "$after" != "$before" ]] && (($(keys) < 31)); then
    echo "round $round: a save left only $(keys) keys"; exit 1
  fi
done
echo "$rounds kills around a save: the profile stayed whole"
