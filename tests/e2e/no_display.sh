#!/usr/bin/env bash
# Started without a display, or with one that no X server answers, the program says so in one
# line on standard error and ends with code 1, without the toolkit's abort.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

free_display() {
  local n
  for n in $(seq 190 250); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { echo ":$n"; return; }
  done
}

failed=0
check() {  # case-name env-assignments...
  local name=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" HOME="$work" "$program" \
    >"$work/stdout" 2>"$work/stderr"
  local rc=$? lines
  lines=$(wc -l <"$work/stderr")
  echo "$name: exit code $rc, $lines line(s): $(head -n 1 "$work/stderr")"
  if [[ $rc != 1 || $lines != 1 ]]; then
    cat "$work/stderr"
    failed=1
  fi
}

check "no display"
check "no server" DISPLAY="$(free_display)"
exit "$failed"
