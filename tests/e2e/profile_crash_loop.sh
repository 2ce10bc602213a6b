#!/usr/bin/env bash
# Crash safety of the profile: start the program on a sparse profile, step the planet, save with
# Alt+S and kill it with SIGKILL at a random moment around the save, ROUNDS times (100 by default).
# After every kill the profile must be, line for line, the one before the save or the whole save
# with the planet stepped; a damaged file, a partial save or a missing key fails the round.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
rounds=${ROUNDS:-100}
work=$(mktemp -d)
pid=
trap 'kill -9 $pid 2>/dev/null || true; stop_x; rm -rf "$work"' EXIT
cd "$work"

start_x
export XDG_RUNTIME_DIR=$work

# Every key a save writes, and the one start-up writes.
# shellcheck source=profile_keys.bash
. "$(dirname "$0")/profile_keys.bash"
saved_keys="${profile_keys[*]}"

sparse() { printf '[Zyloran]\nAboutActive:=0\\0\nRandomPlanet=0\nCurPlanet=%s\n' "$1"; }
# The last planet: 100 plus the names in the program's catalogue, one to a line.
last_planet=$((100 + $(grep -c '^ *"' "$(dirname "$0")/../../src/core/planet_names.h")))
next_planet() { echo $(($1 == last_planet ? 101 : $1 + 1)); }
planet_of() { awk -F= '$1 == "CurPlanet" {print $2}' "$1"; }
masked() { sed 's/^CurPlanet=.*/CurPlanet=*/' "$1"; }

# A loaded machine may take long to show the window; a program that died is reported at once.
wait_frame() {
  for _ in $(seq 600); do
    frame=$(xdotool search --onlyvisible --name '^Zyloran v1.2$' 2>/dev/null | head -n 1 || true)
    [[ -n "$frame" ]] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed:"; return 1; }
    sleep 0.1
  done
  echo "the program showed no window within a minute:"
  return 1
}

run_program() {
  HOME="$work" "$program" 2>program.err &
  pid=$!
  wait_frame || {
    cat ZYLORAN.INI program.err
    exit 1
  }
}

kill_program() {
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Lines that are neither comments, the one application header nor key=value.
unreadable_lines() {
  grep -v -E '^(#.*|\[Zyloran\]|[A-Za-z]+(:[0-9]*)?=.*)$' "$1" || true
  (($(grep -c '^\[' "$1") == 1)) || echo "(not exactly one application header)"
  [[ -z "$(tail -c 1 "$1")" ]] || echo "(last line cut short)"
}

keys_of() { sed -n -E 's/^([A-Za-z]+)(:[0-9]*)?=.*/\1/p' "$1" | sort; }

# What keeps a profile from being a whole save; nothing when it is one.
save_problem() {
  local file=$1 wanted
  wanted=$(tr -s ' \n' '\n' <<<"$saved_keys" | sort)
  if [[ -n "$(unreadable_lines "$file")" ]]; then
    echo "the profile is damaged"
  elif [[ -n "$(keys_of "$file" | uniq -d)" ]]; then
    echo "a key is there twice"
  elif [[ "$(keys_of "$file")" != "$wanted" ]]; then
    echo "keys are missing: $(comm -13 <(keys_of "$file") <(echo "$wanted") | tr '\n' ' ')" \
      "and others there: $(comm -23 <(keys_of "$file") <(echo "$wanted") | tr '\n' ' ')"
  fi
}

# What is wrong with a profile that is neither the old one nor the new one.
diagnosis() {
  local problem
  problem=$(save_problem "$1")
  echo "${problem:-a save with other values (planet $(planet_of "$1"))}"
}

# started: the profile as start-up rewrote it; saved: after a whole save. Both from one run.
learn_references() {
  sparse 101 >ZYLORAN.INI
  run_program
  for _ in $(seq 50); do grep -q '^Swapfile=' ZYLORAN.INI && break; sleep 0.1; done
  cp ZYLORAN.INI started.ref
  key_to "$frame" Up
  xdotool key --clearmodifiers alt+s
  sleep 1
  kill_program
  cp ZYLORAN.INI saved.ref
  local problem
  problem=$(save_problem saved.ref)
  if [[ -n "$problem" || "$(planet_of saved.ref)" != 102 ]]; then
    echo "a save left alone did not land whole: ${problem:-planet $(planet_of saved.ref)}"
    exit 1
  fi
}

# Prints "old" or "new" for a profile that is either whole; nothing otherwise.
outcome() {
  local file=$1 before=$2
  local planet
  planet=$(planet_of "$file")
  if cmp -s "$file" <(sparse "$before") ||
    { [[ "$planet" == "$before" ]] && cmp -s <(masked "$file") <(masked started.ref); }; then
    echo old
  elif [[ "$planet" == "$(next_planet "$before")" ]] &&
    cmp -s <(masked "$file") <(masked saved.ref); then
    echo new
  fi
}

# The check itself must catch each kind of fault.
check_the_check() {
  local size
  size=$(wc -c <saved.ref)
  head -c $((size / 2)) saved.ref >fault.damaged
  sed '/^StatsType[:=]/d' saved.ref >fault.missing
  {
    sed 's/^CurPlanet=.*/CurPlanet=102/' started.ref
    grep -E '^(XPosition|YPosition)=' saved.ref
  } >fault.partial
  printf '\x01\x02garbage\n' | cat - saved.ref >fault.junk
  for fault in damaged missing partial junk; do
    if [[ -n "$(outcome "fault.$fault" 101)" ]]; then
      echo "the check lets a $fault profile through"
      exit 1
    fi
  done
}

learn_references
check_the_check

old=0
new=0
for round in $(seq "$rounds"); do
  before=$((101 + round % (last_planet - 100)))
  sparse "$before" >ZYLORAN.INI
  run_program
  key_to "$frame" Up
  # The key goes out while the delay runs, so some kills come before the save and some after.
  xdotool key --clearmodifiers alt+s &
  sender=$!
  sleep "$(printf '0.%03d' $((RANDOM % 50)))"
  kill_program
  wait "$sender" 2>/dev/null || true
  case $(outcome ZYLORAN.INI "$before") in
    old) old=$((old + 1)) ;;
    new) new=$((new + 1)) ;;
    *)
      echo "round $round: $(diagnosis ZYLORAN.INI)"
      exit 1
      ;;
  esac
done
((new > 0)) || { echo "no save landed in $rounds rounds: the kills came too early"; exit 1; }
echo "$rounds kills around a save: the profile stayed whole ($old old, $new new)"
