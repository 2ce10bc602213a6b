#!/usr/bin/env bash
# Wayland sessions through XWayland: under headless weston a resize request leaves the frame
# 260 x 111; under weston in a window of an X server (there it has a keyboard and a mouse) Save Now
# records the frame's place on weston's screen, not its place inside weston's own frame; sway
# (headless, run as an unprivileged user) floats the frame at 260 x 111 instead of tiling it.
set -euo pipefail
program=$(readlink -f "$1")
. "$(dirname "$0")/lib.bash"
make_scratch
chmod 755 "$work"
cd "$work"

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

# Weston's output of 1024 x 768 at the top-left of a larger X screen, so that the pointer can
# come into it from outside as a mouse does.
weston_nested_session() {
  local x y h saved_x saved_y
  start_xvfb -screen 0 1400x1000x24 -noreset
  local outer=$DISPLAY
  export XDG_RUNTIME_DIR=$work/nested-run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=x11-backend.so --width=1024 --height=768 --use-pixman --xwayland \
    --socket=zyl-nested --idle-time=0 --log="$work/nested.log" &
  wm_pid=$!
  wait_for_line "$work/nested.log" 'xserver listening on display' || fail "nested weston did not start"
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/nested.log")
  printf '[Zyloran]\nAboutActive:=0\\0\n' >ZYLORAN.INI
  start_program
  sleep 1
  read -r x y _ h < <(geometry "$frame")
  DISPLAY=$outer xdotool mousemove 1300 900
  sleep 0.3
  DISPLAY=$outer xdotool mousemove $((x + 100)) $((y + 80))
  sleep 0.3
  DISPLAY=$outer xdotool click 1
  sleep 0.5
  DISPLAY=$outer xdotool key alt+s
  sleep 1
  saved_x=$(sed -n 's/^XPosition=//p' ZYLORAN.INI)
  saved_y=$(sed -n 's/^YPosition=//p' ZYLORAN.INI)
  [[ "$saved_x" == "$x" && "$saved_y" == $((768 - y - h)) ]] ||
    fail "weston: the frame at $x, $y on the screen saved XPosition=$saved_x YPosition=$saved_y"
  echo "weston: Save Now records the frame's place on the screen, $saved_x, $saved_y"
  kill "$pid"
  wait "$pid" || true
  pid=
  stop_wm
  stop_x
}

# Sway will not run as root: there it runs as nobody, the program with it (a copy, since the
# build tree may lie where nobody cannot read).
sway_session() {
  local as_user=() home=$work/sway tree run_program=$program
  ((EUID != 0)) || as_user=(runuser -u nobody --)
  mkdir -m 777 "$home" "$home/run"
  if ((EUID == 0)); then
    run_program=$home/zyloran
    install -m 755 "$program" "$run_program"
  fi
  ((EUID != 0)) || chown nobody "$home/run"
  chmod 700 "$home/run"
  printf '[Zyloran]\nAboutActive:=0\\0\n' >"$home/ZYLORAN.INI"
  chmod 666 "$home/ZYLORAN.INI"
  printf 'xwayland enable\nexec sh -c "cd %s && HOME=%s QT_QPA_PLATFORM=xcb %s"\n' \
    "$home" "$home" "$run_program" >"$home/config"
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
  stop_wm
}

weston_session
weston_nested_session
sway_session
