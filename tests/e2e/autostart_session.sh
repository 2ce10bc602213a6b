#!/usr/bin/env bash
# Start at login: the installed desktop entry, copied into ~/.config/autostart as the README says,
# starts Zyloran with an openbox session; its profile is in ~/.config/zyloran and F3 ends it.
set -euo pipefail
binary_dir=$2
. "$(dirname "$0")/lib.bash"
make_scratch
cmake --install "$binary_dir" --prefix "$work/usr" >/dev/null
export HOME=$work/home PATH=$work/usr/bin:$PATH
unset XDG_CONFIG_HOME
# Only this user's autostart entries; the machine's own would start its services.
export XDG_CONFIG_DIRS=$work/xdg
mkdir -p "$HOME" "$XDG_CONFIG_DIRS"
mkdir -p ~/.config/autostart && cp "$work/usr/share/applications/zyloran.desktop" ~/.config/autostart/

start_x
cd /
openbox-session >"$work/session.log" 2>&1 &
pid=$!

frame=$(wait_window '^Zyloran v1.2$')
program=$(xdotool getwindowpid "$frame")
key_to "$(wait_window '^About Zyloran v1.2$')" Return
sleep 0.5
[[ -f "$HOME/.config/zyloran/ZYLORAN.INI" ]] || { echo "no profile in ~/.config/zyloran"; exit 1; }
echo "started with the session (pid $program); profile in ~/.config/zyloran"

key_to "$frame" F3
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then
  echo "F3 did not end it"
  kill "$program"
  exit 1
fi
echo "ended with F3"
