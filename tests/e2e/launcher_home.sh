#!/usr/bin/env bash
# The command zyloran finds the home directory in the password database when HOME is unset or
# empty, starts the program in the settings directory there, and never makes a directory outside
# the home directory: a user without a home, or a settings directory elsewhere that does not
# exist, ends with a message and code 1 and makes nothing. Runs as an unprivileged user, with a
# password database of the test's own in a private mount namespace.
set -euo pipefail
binary_dir=$2
launcher=$binary_dir/packaging/zyloran
if (($(id -u) != 0)); then
  echo "needs root (a private mount namespace and another user): not run"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
user=65534
mkdir -p "$work/home" "$work/out"
chown "$user:$user" "$work/home"
chmod 777 "$work/out"
printf '#!/bin/sh\npwd >"%s/out/started"\n' "$work" >"$work/program"
chmod 755 "$work/program"

# The launcher as the user, with a password database that gives it the home $1 ("" for none).
as_user() {
  local home=$1
  shift
  grep -v "^[^:]*:[^:]*:$user:" /etc/passwd >"$work/passwd"
  echo "zyltest:x:$user:$user::$home:/bin/sh" >>"$work/passwd"
  unshare --mount sh -c 'mount --bind "$1" /etc/passwd && shift && exec "$@"' sh "$work/passwd" \
    setpriv --reuid="$user" --regid="$user" --clear-groups \
    env -u XDG_CONFIG_HOME ZYLORAN_PROGRAM="$work/program" "$@" "$launcher"
}

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# name | password database home | environment | started in ("" for an end with code 1) | must not exist
rows=(
  "HomeUnset|$work/home|-u HOME|$work/home/.config/zyloran|"
  "HomeEmpty|$work/home|HOME=|$work/home/.config/zyloran|"
  "NoHomeInTheDatabase||-u HOME||/.config"
  "HomeThatDoesNotExist|$work/gone|-u HOME||$work/gone"
  "ConfigElsewhereMissing|$work/home|HOME=$work/home XDG_CONFIG_HOME=$work/elsewhere||$work/elsewhere"
  "ConfigClimbsOut|$work/home|HOME=$work/home XDG_CONFIG_HOME=$work/home/../up||$work/up"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name home environment started absent <<<"$row"
  rm -rf "$work/out/started" "$work/home/.config"
  rc=0
  # shellcheck disable=SC2086
  as_user "$home" env $environment >"$work/stdout" 2>"$work/stderr" || rc=$?
  if [[ -n "$started" ]]; then
    [[ $rc == 0 && "$(cat "$work/out/started" 2>/dev/null)" == "$started" ]] ||
      fail "$name: exit code $rc, started in '$(cat "$work/out/started" 2>/dev/null)'" \
        "$(cat "$work/stderr")"
  else
    [[ $rc == 1 && ! -e "$work/out/started" && -s "$work/stderr" ]] ||
      fail "$name: exit code $rc, no message or the program started"
  fi
  [[ -z "$absent" || ! -e "$absent" ]] || fail "$name: $absent was made"
  echo "$name: exit code $rc $(head -n 1 "$work/stderr")"
done
exit "$failed"
