#!/usr/bin/env bash
# A person edits the profile by hand (byte-order mark, CRLF, a comment after the header, blanks
# around "=", UTF-8 text, a key and an application the program does not know) and saves with
# Alt+S: the settings load as typed and every line the program does not own stays, byte for byte
# and in its place. Then the file is made read-only: Alt+S shows a message box at once, the file
# stays as it was, and the close ends the program without another message or write.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch

foreign=(
  $'\xEF\xBB\xBF[Zyloran]  ; my settings\r'
  $'# kept as typed\r'
  $'Unknown = 1\r'
  $'\r'
  $'[Other]\r'
  $'Help=C:\\xBase\r'
)
printf '%s\n' "${foreign[0]}" "${foreign[1]}" $'CurPlanet = 131\r' $'AlarmMessage=Grüße\r' \
  "${foreign[2]}" "${foreign[3]}" "${foreign[4]}" "${foreign[5]}" >ZYLORAN.INI

start_program
about=$(wait_window '^About Zyloran v1.2$')
key_to "$about" Return
key_to "$frame" alt+s
within_5s grep -q $'^CurPlanet=131\r$' ZYLORAN.INI || {
  echo "the planet typed by hand was not saved back:"
  cat -A ZYLORAN.INI
  exit 1
}

# The lines not owned by the program, in order, are the file without the program's own keys.
# shellcheck source=profile_keys.bash
. "$(dirname "$0")/profile_keys.bash"
own_keys=$(IFS='|' && echo "${profile_keys[*]}")
mapfile -t kept < <(grep -v -E "^($own_keys)(:[0-9]*)?=|^# ($own_keys): data" ZYLORAN.INI)
[[ "${kept[*]}" == "${foreign[*]}" ]] || {
  echo "a line the program does not own changed:"
  cat -A ZYLORAN.INI
  exit 1
}
grep -q $'^AlarmMessage=Grüße\r$' ZYLORAN.INI || { echo "the UTF-8 text changed"; exit 1; }

cp ZYLORAN.INI saved.ref
chmod a-w ZYLORAN.INI
key_to "$frame" alt+s
within_5s bash -c '(($(xdotool search --onlyvisible --name "^Zyloran v1.2$" | wc -l) == 2))' || {
  echo "no message box for the failed save"
  exit 1
}
box=$(xdotool search --onlyvisible --name '^Zyloran v1.2$' | grep -v -x "$frame" | head -n 1)
key_to "$box" Return
key_to "$frame" F3
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { echo "the close did not end the program (a message?)"; exit 1; }
wait "$pid"
cmp -s ZYLORAN.INI saved.ref || { echo "the old file changed at the failed save or the exit"; exit 1; }
echo "hand-edited lines kept through a save; a failed save reported and the file left whole"
