#!/usr/bin/env bash
# Wayland sessions through XWayland, headless: under weston a resize request leaves the frame
# 260 x 111; sway (run as an unprivileged user) floats it at 260 x 111 instead of tiling it.
set -euo pipefail
program=$(readlink -f "$1")
. "$(dirname "$0")/lib.bash"
make_scratch
chmod 755 "$work"
cd "$work"

fail() {
  echo "$*"
  exit 1
}

wait_for_line() {  # file pattern
  for _ in $(seq 100); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

frame_size() { xwininfo -id "$frame" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }

weston_session() {
  export XDG_RUNTIME_DIR=$work/weston-run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=headless-backend.so --xwayland --socket=zyl-weston --width=1024 --height=768 \
    --idle-time=0 --log="$work/weston.log" &
  wm_pid=$!
  wait_for_line "$work/weston.log" 'xserver listening on display' || fail "weston did not start"
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
  export DISPLAY
  printf '[Zyloran]\nAboutActive:=0\\0\n' >ZYLORAN.INI
  start_program
  sleep 1
  [[ "$(frame_size)" == "260 111" ]] || fail "weston: the frame is $(frame_size)"
  xdotool windowsize "$frame" 400 300
  sleep 1
  [[ "$(frame_size)" == "260 111" ]] || fail "weston: a resize request left the frame $(frame_size)"
  echo "weston: the frame keeps 260 x 111 through a resize request"
  kill "$pid"
  wait "$pid" || true
  pid=
  stop_wm
}

# Sway will not run as root: there it runs as nobody, the program with it.
sway_session() {
  local as_user=() home=$work/sway tree
  ((EUID != 0)) || as_user=(runuser -u nobody --)
  mkdir -m 777 "$home" "$home/run"
  ((EUID != 0)) || chown nobody "$home/run"
  chmod 700 "$home/run"
  printf '[Zyloran]\nAboutActive:=0\\0\n' >"$home/ZYLORAN.INI"
  chmod 666 "$home/ZYLORAN.INI"
  printf 'xwayland enable\nexec sh -c "cd %s && HOME=%s QT_QPA_PLATFORM=xcb %s"\n' \
    "$home" "$home" "$program" >"$home/config"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman XDG_RUNTIME_DIR="$home/run" sway -c "$home/config" >"$home/sway.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    tree=$("${as_user[@]}" env XDG_RUNTIME_DIR="$home/run" \
      SWAYSOCK="$(ls "$home"/run/sway-ipc.* 2>/dev/null | head -n 1)" swaymsg -t get_tree 2>/dev/null ||
      true)
    [[ "$tree" == *'"name": "Zyloran v1.2"'* ]] && break
    sleep 0.1
  done
  sleep 1
  tree=$("${as_user[@]}" env XDG_RUNTIME_DIR="$home/run" \
    SWAYSOCK="$(ls "$home"/run/sway-ipc.* | head -n 1)" swaymsg -t get_tree)
  python3 -c '
import json, sys
def find(node, floating):
    if node.get("name") == "Zyloran v1.2":
        return floating, node["rect"]["width"], node["rect"]["height"]
    for child, f in [(c, floating) for c in node.get("nodes", [])] + \
                    [(c, True) for c in node.get("floating_nodes", [])]:
        found = find(child, f)
        if found:
            return found
    return None
found = find(json.load(sys.stdin), False)
print(found)
sys.exit(0 if found == (True, 260, 111) else 1)' <<<"$tree" >"$home/found" ||
    fail "sway: the frame is not floating at 260 x 111: $(cat "$home/found")"
  echo "sway: the frame floats at 260 x 111"
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=
}

weston_session
sway_session
