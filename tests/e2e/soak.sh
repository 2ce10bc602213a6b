#!/usr/bin/env bash
# Soak: the program at "Fast" with statistics on, random planets and the display type rotating.
# After the first minute its resident size grows by less than 1 MB, its thread count stays steady
# and it writes no error output. SOAK_SECONDS sets the length (120 in CI; 1800 for the full soak).
set -euo pipefail
program=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/lib.bash"
seconds=${SOAK_SECONDS:-120}
start_in_scratch
bash "$top/bench/write_profile.sh" ZYLORAN.INI
export XDG_RUNTIME_DIR=$work
start_program

rss() { awk '$1 == "VmRSS:" {print $2}' "/proc/$pid/status"; }
threads() { awk '$1 == "Threads:" {print $2}' "/proc/$pid/status"; }
sleep 60
base_rss=$(rss)
base_threads=$(threads)
max_threads=$base_threads
for _ in $(seq $(((seconds - 60) / 10))); do
  sleep 10
  kill -0 "$pid" || { echo "the program ended during the soak"; exit 1; }
  t=$(threads)
  ((t > max_threads)) && max_threads=$t
done
end_rss=$(rss)
growth=$((end_rss - base_rss))
echo "RSS after 1 min ${base_rss} kB, at the end ${end_rss} kB (growth ${growth} kB); threads ${base_threads}..${max_threads}"
status=0
((growth < 1024)) || { echo "resident size grew by 1 MB or more"; status=1; }
((max_threads <= base_threads + 2)) || { echo "thread count grew"; status=1; }
if [[ -s "$work/stderr" ]]; then
  echo "error output:"; cat "$work/stderr"; status=1
fi
exit $status
