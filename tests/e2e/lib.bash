# Shared steps of the end-to-end tests: a private X server, the program in a fresh directory.
# An X server on a display it chose itself as free, so that tests running side by side never
# share one.
start_x() {
  local displayfile
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [[ -s "$displayfile" ]] && break; sleep 0.1; done
  DISPLAY=":$(cat "$displayfile")"
  export DISPLAY
  rm -f "$displayfile"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start"
  return 1
}

stop_x() { kill "$xvfb_pid" 2>/dev/null || true; }

# Waits for a window whose name matches; prints its id.
wait_window() {
  local pattern=$1 id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $pattern" >&2
  return 1
}

# Sends a key to a window as a user would: focus it, then type.
key_to() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}

geometry() {  # prints "x y width height" in X's coordinates (origin top-left)
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
