#!/usr/bin/env bash
# The installed command zyloran, called from another directory: --help and --version print to
# standard output and end with code 0 without a display; otherwise the program keeps its profile
# in $XDG_CONFIG_HOME/zyloran (~/.config/zyloran when unset), made if missing, and gets its
# argument: a wrong drive letter brings up the drive dialog.
set -euo pipefail
binary_dir=$2
. "$(dirname "$0")/lib.bash"
make_scratch
cmake --install "$binary_dir" --prefix "$work/usr" >/dev/null
command=$work/usr/bin/zyloran
mkdir "$work/home" "$work/elsewhere"
cd "$work/elsewhere"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

for option in --help --version; do
  rc=0
  env -u DISPLAY HOME="$work/home" "$command" "$option" >"$work/stdout" 2>"$work/stderr" || rc=$?
  echo "$option: exit code $rc, $(head -n 1 "$work/stdout")"
  [[ $rc == 0 && -s "$work/stdout" && ! -s "$work/stderr" ]] || fail "$option"
done
env -u DISPLAY "$command" --help | grep -q '^Usage: zyloran \[DRIVE\]' || fail "--help text"
[[ $(env -u DISPLAY "$command" --version) == "Zyloran v1.2" ]] || fail "--version text"

start_x

# Runs the command until the About box of the start is dismissed and F3 ends it; sets rc. A
# wrong drive letter first brings up the drive dialog, showing it, where E replaces it.
run_to_exit() {  # env-arguments... -- command-arguments...
  local env_args=()
  while [[ $1 != -- ]]; do env_args+=("$1"); shift; done
  shift
  env "${env_args[@]}" "$command" "$@" 2>>"$work/stderr" &
  pid=$!
  if [[ "${1:-}" == 7 ]]; then
    key_to "$(wait_window '^Set Max Drive$')" End
    xdotool key --clearmodifiers BackSpace E Return
  fi
  key_to "$(wait_window '^About Zyloran v1.2$')" Return
  sleep 0.5
  key_to "$(wait_window '^Zyloran v1.2$')" F3
  rc=0
  wait "$pid" || rc=$?
  pid=
}

run_to_exit -u XDG_CONFIG_HOME HOME="$work/home" -- 7
echo "wrong drive letter, no XDG_CONFIG_HOME: exit code $rc"
[[ $rc == 0 ]] || fail "exit code $rc"
[[ -f "$work/home/.config/zyloran/ZYLORAN.INI" ]] || fail "no profile in ~/.config/zyloran"

# A settings directory is made only inside the home directory.
run_to_exit HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" --
echo "XDG_CONFIG_HOME set: exit code $rc"
[[ $rc == 0 ]] || fail "exit code $rc"
[[ -f "$work/home/config/zyloran/ZYLORAN.INI" ]] || fail "no profile in \$XDG_CONFIG_HOME/zyloran"

[[ -z "$(ls -A "$work/elsewhere")" ]] || fail "files left in the calling directory: $(ls -A "$work/elsewhere")"
exit "$failed"
