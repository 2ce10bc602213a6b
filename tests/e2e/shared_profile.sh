#!/usr/bin/env bash
# The profile as people and other programs share it, through the real start-up and a real Alt+S:
# a hand edit while the program runs, a second instance saving between two saves of the first, a
# dangling symbolic link, a hard link, a user's 600 file with an ACL and an attribute started as
# root, a bind-mounted file, a full disk, a refused fsync, a writable file in a directory the user
# cannot write, a kill at the rename and the restart, and crudini and configparser changing keys
# between two starts. Each row checks the file's bytes, inode, owner, mode, attributes and link count
# afterwards, and the message box where one is due.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
if (($(id -u) != 0)); then
  echo "needs root (mounts, another user, files of another owner): not run"
  exit 0
fi
mounts=()
make_scratch
trap 'kill $pid 2>/dev/null || true; for m in "${mounts[@]}"; do umount -l "$m"; done; stop_x;
  rm -rf "$work"' EXIT
chmod 755 "$work"
start_x
user=65534

# The keys a save writes, and their forms.
# shellcheck source=profile_keys.bash
. "$(dirname "$0")/profile_keys.bash"

sparse=$'[Zyloran]\nAboutActive=0\nRandomPlanet=0\nCurPlanet=101\nSwapfile=C:\\os2\\system\n'

failed=0
fail() {
  echo "FAIL: $row: $*"
  failed=1
}

run_as=()
# Starts the program in the current directory; sets pid and frame (a new frame, where another
# instance runs).
launch() {
  local others
  others=$(xdotool search --onlyvisible --name '^Zyloran v1.2$' 2>/dev/null || true)
  HOME="$PWD" XDG_RUNTIME_DIR="$runtime" "${run_as[@]}" "$program" 2>>"$work/$row.stderr" &
  pid=$!
  for _ in $(seq 150); do
    frame=$(xdotool search --onlyvisible --name '^Zyloran v1.2$' 2>/dev/null |
      grep -v -x -F "${others:-none}" | head -n 1 || true)
    [[ -n "$frame" ]] && return 0
    sleep 0.1
  done
  fail "no window"
  return 1
}

# Visible windows of the program ($pid) other than its frame ($frame).
boxes() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -v -x "$frame" || true; }
has_box() { [[ -n "$(boxes)" ]]; }

# Steps the planet and saves; with "box", a message box must come and is dismissed, else the
# file ($1) must change and no box may come.
step_and_save() {
  local file=$1 box=${2:-}
  cp "$file" "$work/$row.before-save"
  key_to "$frame" Up
  key_to "$frame" alt+s
  if [[ "$box" == box ]]; then
    within_5s has_box || { fail "no message box for the failed save"; return 0; }
    key_to "$(boxes | head -n 1)" Return
  else
    within_5s bash -c '! cmp -s "$1" "$2"' _ "$file" "$work/$row.before-save" ||
      fail "the save did not reach the file"
    sleep 0.5
    ! has_box || fail "a message box came: $(cat "$work/$row.stderr")"
  fi
}

stop_program() {
  key_to "$frame" F3
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

planet() { sed -n 's/^CurPlanet *[=:] *//p' "$1" | tail -n 1; }
facts() {  # inode owner group mode links, then every attribute with its value (the ACL too)
  stat -c '%i %u %g %a %h' "$1"
  getfattr --absolute-names -d -m - -e hex "$1" 2>/dev/null | sed 1d
}
# Each key of a save exactly once, and the planet the save stepped to.
whole_save() {
  local file=$1 wanted=$2 key
  [[ -f "$file" ]] || { fail "$file is missing"; return 0; }
  for key in "${profile_keys[@]}"; do
    (($(grep -c -i -E "^$key *[=:]" "$file") == 1)) || fail "$key is not there once"
  done
  [[ -z "$wanted" || "$(planet "$file")" == "$wanted" ]] ||
    fail "planet $(planet "$file"), not $wanted"
}
no_temporaries() {
  local stray
  stray=$(find "$1" -maxdepth 1 -name '.ZYLORAN.INI.*')
  [[ -z "$stray" ]] || fail "left behind: $stray"
}

row_HandEditWhileRunning() {
  printf '%s' "$sparse" >ZYLORAN.INI
  launch
  printf '; typed while it ran\nMine = 1\n' >>ZYLORAN.INI
  step_and_save ZYLORAN.INI
  stop_program
  whole_save ZYLORAN.INI 102
  grep -q -x '; typed while it ran' ZYLORAN.INI && grep -q -x 'Mine = 1' ZYLORAN.INI ||
    fail "the hand edit is gone"
  [[ "$(stat -c '%h %u %a' ZYLORAN.INI)" == "1 0 644" ]] || fail "$(stat -c '%h %u %a' ZYLORAN.INI)"
}

row_SecondInstanceSavesBetween() {
  printf '%s' "$sparse" >ZYLORAN.INI
  launch
  local first=$pid firstFrame=$frame
  step_and_save ZYLORAN.INI
  printf '; noted after the first save\n' >>ZYLORAN.INI
  launch
  step_and_save ZYLORAN.INI
  [[ "$(planet ZYLORAN.INI)" == 103 ]] || fail "the second instance's save: $(planet ZYLORAN.INI)"
  stop_program
  pid=$first frame=$firstFrame
  key_to "$frame" Up
  key_to "$frame" Up
  step_and_save ZYLORAN.INI
  stop_program
  whole_save ZYLORAN.INI 105
  grep -q -x '; noted after the first save' ZYLORAN.INI || fail "the line noted between is gone"
}

# A new profile shows the About box first; the random planet may move on meanwhile.
row_DanglingSymlink() {
  mkdir dotfiles
  ln -s dotfiles/zyloran.ini ZYLORAN.INI
  launch
  key_to "$(wait_window '^About Zyloran v1.2$')" Return
  sleep 0.5
  ! has_box || fail "a message box at start"
  step_and_save dotfiles/zyloran.ini
  stop_program
  [[ -L ZYLORAN.INI ]] || fail "the link was replaced"
  whole_save dotfiles/zyloran.ini ""
}

row_HardLink() {
  mkdir dotfiles
  printf '%s' "$sparse" >dotfiles/zyloran.ini
  ln dotfiles/zyloran.ini ZYLORAN.INI
  local before
  before=$(facts ZYLORAN.INI)
  launch
  step_and_save ZYLORAN.INI
  stop_program
  whole_save ZYLORAN.INI 102
  [[ "$(facts ZYLORAN.INI)" == "$before" ]] || fail "$(facts ZYLORAN.INI) after $before"
  cmp -s ZYLORAN.INI dotfiles/zyloran.ini || fail "the other name keeps the old settings"
}

row_UserFileStartedAsRoot() {
  printf '%s' "$sparse" >ZYLORAN.INI
  chown "$user:$user" ZYLORAN.INI
  chmod 600 ZYLORAN.INI
  if ! setfattr -n user.origin -v dotfiles ZYLORAN.INI 2>/dev/null ||
    ! setfacl -m "u:$((user - 1)):rw" ZYLORAN.INI 2>/dev/null; then
    echo "$row: no user attributes or ACL on $(df --output=fstype . | tail -n 1): not run"
    return 0
  fi
  local before inode
  before=$(facts ZYLORAN.INI | cut -d' ' -f2-)
  inode=$(stat -c %i ZYLORAN.INI)
  launch
  sleep 1
  [[ "$(stat -c %i ZYLORAN.INI)" == "$inode" ]] || fail "the start replaced an unchanged file"
  step_and_save ZYLORAN.INI
  stop_program
  whole_save ZYLORAN.INI 102
  [[ "$(facts ZYLORAN.INI | cut -d' ' -f2-)" == "$before" ]] ||
    fail "owner, mode or attributes changed: $(facts ZYLORAN.INI) after $before"
  setpriv --reuid="$user" --regid="$user" --clear-groups cat ZYLORAN.INI >/dev/null ||
    fail "its owner can no longer read it"
}

row_BindMountedFile() {
  mkdir elsewhere
  printf '%s' "$sparse" >elsewhere/zyloran.ini
  : >ZYLORAN.INI
  mount --bind elsewhere/zyloran.ini ZYLORAN.INI
  mounts+=("$PWD/ZYLORAN.INI")
  local before
  before=$(facts elsewhere/zyloran.ini)
  launch
  step_and_save ZYLORAN.INI
  stop_program
  whole_save elsewhere/zyloran.ini 102
  [[ "$(facts elsewhere/zyloran.ini)" == "$before" ]] || fail "$(facts elsewhere/zyloran.ini)"
  no_temporaries .
}

row_FullDisk() {
  mkdir disk
  mount -t tmpfs -o size=256k tmpfs disk
  mounts+=("$PWD/disk")
  cd disk
  printf '%s' "$sparse" >ZYLORAN.INI
  launch
  dd if=/dev/zero of=filler bs=4k 2>/dev/null || true
  local before
  before=$(facts ZYLORAN.INI)
  step_and_save ZYLORAN.INI box
  stop_program
  [[ "$(cat ZYLORAN.INI)" == "${sparse%$'\n'}" ]] || fail "the old file changed"
  [[ "$(facts ZYLORAN.INI)" == "$before" ]] || fail "$(facts ZYLORAN.INI) after $before"
  no_temporaries .
}

# The file system refuses the fsync of the save (as NFS or a quota may): the box comes and the
# old file stays whole. The program runs under strace: its pid is the one its window gives.
row_FsyncRefusedAtTheSave() {
  printf '%s' "$sparse" >ZYLORAN.INI
  local before tracer
  before=$(facts ZYLORAN.INI)
  run_as=(strace -f -qq -o /dev/null -e trace=fsync,fdatasync -e inject=fsync,fdatasync:error=EIO)
  launch
  run_as=()
  tracer=$pid
  pid=$(xdotool getwindowpid "$frame")
  step_and_save ZYLORAN.INI box
  stop_program
  wait "$tracer" 2>/dev/null || true
  [[ "$(cat ZYLORAN.INI)" == "${sparse%$'\n'}" ]] || fail "the old file changed"
  [[ "$(facts ZYLORAN.INI)" == "$before" ]] || fail "$(facts ZYLORAN.INI) after $before"
  no_temporaries .
}

row_WritableFileInReadOnlyDirectory() {
  printf '%s' "$sparse" >ZYLORAN.INI
  chown "$user:$user" ZYLORAN.INI "$runtime"
  local before
  before=$(facts ZYLORAN.INI)
  run_as=(setpriv --reuid="$user" --regid="$user" --clear-groups)
  launch
  step_and_save ZYLORAN.INI
  stop_program
  run_as=()
  whole_save ZYLORAN.INI 102
  [[ "$(facts ZYLORAN.INI)" == "$before" ]] || fail "$(facts ZYLORAN.INI) after $before"
  no_temporaries .
}

row_KillAtRenameAndRestart() {
  printf '[Zyloran]\nAboutActive=0\nRandomPlanet=0\nCurPlanet=101\n' >ZYLORAN.INI
  local before
  before=$(cat ZYLORAN.INI)
  # The start-up write is the first rename: the program is killed there, its temporary written.
  (HOME="$PWD" XDG_RUNTIME_DIR="$runtime" strace -f -qq -o /dev/null \
    -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:error=EIO:signal=KILL \
    "$program" || true) 2>>"$work/$row.stderr"
  [[ -n "$(find . -maxdepth 1 -name '.ZYLORAN.INI.*')" ]] || fail "the kill did not come at the rename"
  [[ "$(cat ZYLORAN.INI)" == "$before" ]] || fail "the killed save changed the file"
  launch
  step_and_save ZYLORAN.INI
  no_temporaries .
  stop_program
  whole_save ZYLORAN.INI 102
}

# A tool changes a key of each form between two starts; the second start loads them, as its save
# shows.
row_CrudiniBetweenStarts() {
  printf '%s' "$sparse" >ZYLORAN.INI
  launch
  step_and_save ZYLORAN.INI
  stop_program
  local key form value
  for key in "${profile_keys[@]}"; do
    value=$(crudini --get ZYLORAN.INI Zyloran "$key") || fail "crudini does not read $key"
    form=${profile_forms[$key]}
    if [[ "$form" != text ]] && ! [[ "$value" =~ ^-?[0-9]+$ ]]; then
      fail "crudini reads $key as '$value'"
    fi
  done
  [[ "$(crudini --get ZYLORAN.INI Zyloran AlarmMessage)" == "Alarm is ringing!" ]] ||
    fail "crudini reads the alarm text as '$(crudini --get ZYLORAN.INI Zyloran AlarmMessage)'"
  crudini --set ZYLORAN.INI Zyloran StatsType 6136
  crudini --set ZYLORAN.INI Zyloran CurPlanet 140
  crudini --set ZYLORAN.INI Zyloran AlarmMessage 'Wake up'
  launch
  key_to "$frame" alt+s
  sleep 1
  stop_program
  whole_save ZYLORAN.INI 140
  for line in StatsType=6136 'AlarmMessage=Wake up'; do
    grep -q -x "$line" ZYLORAN.INI || fail "crudini's $line was not loaded"
  done
}

row_ConfigparserBetweenStarts() {
  printf '%s' "$sparse" >ZYLORAN.INI
  launch
  step_and_save ZYLORAN.INI
  stop_program
  python3 - ZYLORAN.INI "${profile_keys[@]}" <<'PYTHON' || fail "configparser: see above"
import configparser, sys
path, keys = sys.argv[1], sys.argv[2:]
config = configparser.ConfigParser()
config.read(path, encoding="utf-8")
section = config["Zyloran"]
for key in keys:
    value = section.get(key)
    if value is None or (key not in ("AlarmMessage", "Swapfile") and not value.lstrip("-").isdigit()):
        sys.exit(f"configparser reads {key} as {value!r}")
section["PlanetTimer"] = "250"
section["RandomBorders"] = "0"
section["AlarmMessage"] = "Ring ring"
with open(path, "w", encoding="utf-8") as out:
    config.write(out)
PYTHON
  launch
  key_to "$frame" alt+s
  sleep 1
  stop_program
  whole_save ZYLORAN.INI 102
  for line in PlanetTimer=250 RandomBorders=0 'AlarmMessage=Ring ring'; do
    grep -q -x "$line" ZYLORAN.INI || fail "configparser's $line was not loaded"
  done
}

rows=(HandEditWhileRunning SecondInstanceSavesBetween DanglingSymlink HardLink
  UserFileStartedAsRoot BindMountedFile FullDisk FsyncRefusedAtTheSave
  WritableFileInReadOnlyDirectory
  KillAtRenameAndRestart CrudiniBetweenStarts ConfigparserBetweenStarts)
for row in "${rows[@]}"; do
  mkdir -p "$work/$row" "$work/$row.runtime"
  chmod 700 "$work/$row.runtime"
  runtime=$work/$row.runtime
  cd "$work/$row"
  "row_$row" || fail "stopped early"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$row: done"
done
exit "$failed"
