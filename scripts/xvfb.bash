# A private virtual X server on a display it chose itself as free, so no one else's display is
# used. start_xvfb [Xvfb options...] waits until it answers, then sets DISPLAY and xvfb_pid.
start_xvfb() {
  local displayfile
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$displayfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [[ -s "$displayfile" ]] && break; sleep 0.1; done
  if [[ ! -s "$displayfile" ]]; then
    rm -f "$displayfile"
    echo "The virtual X server (Xvfb) did not start" >&2
    return 1
  fi
  DISPLAY=":$(cat "$displayfile")"
  export DISPLAY
  rm -f "$displayfile"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "The virtual X server on $DISPLAY does not answer" >&2
  return 1
}
