#!/usr/bin/env bash
# Real mounts and a fake /proc, lines compared with what the layer draws for the expected text:
# a 20 TB file system shows its whole figure with its letter, two file systems of the same size
# show different lines (their letters), a 16 TiB meminfo shows its true available figure, and a
# 512 MiB memory cgroup bounds what is left to allocate.
set -euo pipefail
program=$1
reference=$2/tests/e2e/line_reference
. "$(dirname "$0")/lib.bash"
start_in_scratch
trap '[[ -z "$pid" ]] || { kill $pid 2>/dev/null; wait $pid 2>/dev/null; } || true
  for m in big same1 same2; do umount "$work/$m" 2>/dev/null || true; done; stop_x; rm -rf "$work"' EXIT
for m in big same1 same2; do mkdir "$work/$m"; done
mount -t tmpfs -o size=20000000000000 zyloran-big "$work/big"
mount -t tmpfs -o size=1073741824 zyloran-same1 "$work/same1"
mount -t tmpfs -o size=1073741824 zyloran-same2 "$work/same2"

# 16 TiB of memory, 1 GiB of it in use, no swap; the process in a cgroup limited to 512 MiB.
mkdir -p "$work/proc/self" "$work/cg/limited"
printf 'MemTotal: 17179869184 kB\nMemFree: 17178820608 kB\nMemAvailable: 17178820608 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n' \
  >"$work/proc/meminfo"
printf '0::/limited\n' >"$work/proc/self/cgroup"
printf '1 0 8:1 / / rw - ext4 /dev/sda1 rw\n2 1 0:30 / %s/cg rw - cgroup2 cgroup2 rw\n' "$work" \
  >"$work/proc/self/mountinfo"
echo 536870912 >"$work/cg/limited/memory.max"
echo 0 >"$work/cg/limited/memory.current"

# The figures the lines must show: statvfs's free units in 1,000 bytes, and the memory figures,
# each in the single precision the statistics keep, truncated, with commas.
figure() {
  python3 -c "import os, struct, sys
kb = (lambda s: s.f_bavail * s.f_frsize / 1000)(os.statvfs(sys.argv[1])) if sys.argv[1].startswith('/') else eval(sys.argv[1])
print(f'{int(struct.unpack(\"f\", struct.pack(\"f\", kb))[0]):,}')" "$1"
}
expected=(
  "$(figure "$work/big") Kb Avail on D"
  "$(figure "$work/same1") Kb Avail on E"
  "$(figure "$work/same2") Kb Avail on F"
  "$(figure "17178820608 * 1024 / 1000") Kb avail."
  "524,288 Kb to alloc."
)
[[ "${expected[0]}" == "20,000,000,000 Kb Avail on D" ]] || { echo "the big file system has ${expected[0]}"; exit 1; }

printf '[Zyloran]\nSwapfile=C:\\os2\\system\nStatsType:=6132\nAboutActive:=0\n' >"$work/ZYLORAN.INI"
HOME="$work" ZYLORAN_PROC="$work/proc" ZYLORAN_DRIVES="D=$work/big;E=$work/same1;F=$work/same2" \
  "$program" F 2>"$work/stderr" &
pid=$!
frame=$(wait_window '^Zyloran v1.2$')
read -r x y _ h < <(geometry "$frame")

# Every line shown in a round of nine statistics and more, by its pixels.
mkdir "$work/shown"
for _ in $(seq 44); do
  import -window root -crop "185x19+$((x + 74))+$((y + h - 20))" -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' >"$work/line"
  cp "$work/line" "$work/shown/$(md5sum <"$work/line" | cut -c1-32)"
  sleep 0.25
done
for text in "${expected[@]}"; do
  QT_QPA_PLATFORM=offscreen "$reference" 12 "$text" 2>/dev/null >"$work/expected"
  [[ -e "$work/shown/$(md5sum <"$work/expected" | cut -c1-32)" ]] || { echo "never shown: $text"; exit 1; }
done
echo "true figures shown whole: ${expected[*]}"
