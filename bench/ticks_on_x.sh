#!/usr/bin/env bash
# Runs the whole-tick benchmark against a real X server (Xvfb on a display it chose as free).
#   bash bench/ticks_on_x.sh [path/to/zyl_bench] [benchmark options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bench=$(realpath "${1:-$top/build/bench/zyl_bench}")
shift || true
source "$top/scripts/xvfb.bash"
work=$(mktemp -d)
xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb -screen 0 1280x1024x24 -noreset
cd "$work"
QT_QPA_PLATFORM=xcb "$bench" --benchmark_filter=WholeTick "$@"
