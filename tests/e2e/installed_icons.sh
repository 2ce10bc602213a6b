#!/usr/bin/env bash
# What a desktop finds of an installed Zyloran: the icon at every size of the hicolor theme, each
# picture as large as its folder says and transparent round the globe; the AppStream listing that
# software centres read, valid and naming the installed desktop entry; and the same sizes in the
# running window's _NET_WM_ICON, for panels and window lists.
set -euo pipefail
program=$1
binary_dir=$2
. "$(dirname "$0")/lib.bash"
start_in_scratch
cmake --install "$binary_dir" --prefix "$work/usr" >/dev/null
sizes=(16 22 24 32 48 64 128 256)

failed=0
fail() { echo "FAIL: $*"; failed=1; }

for size in "${sizes[@]}"; do
  icon=$work/usr/share/icons/hicolor/${size}x${size}/apps/zyloran.png
  [[ -f "$icon" ]] || { fail "no $size x $size icon"; continue; }
  read -r w h corner < <(identify -format '%w %h %[fx:p{0,0}.a]\n' "$icon")
  echo "${size}x${size}: $w x $h, corner alpha $corner"
  [[ "$w" == "$size" && "$h" == "$size" ]] || fail "$icon is $w x $h"
  [[ "$corner" == 0 ]] || fail "$icon has an opaque corner"
done
others=$(find "$work/usr/share/icons/hicolor" -name '*.png' | wc -l)
[[ "$others" == "${#sizes[@]}" ]] || fail "$others icons installed for ${#sizes[@]} sizes"

listing=$work/usr/share/metainfo/invalid.zyloran.Zyloran.metainfo.xml
if [[ -f "$listing" ]]; then
  appstreamcli validate --no-net "$listing" || fail "the AppStream listing does not validate"
  entry=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$listing")
  [[ -f "$work/usr/share/applications/$entry" ]] || fail "the listing names desktop entry '$entry'"
else
  fail "no AppStream listing"
fi

start_program
carried=$(xprop -len 4000000 -id "$frame" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9x\n' |
  cut -dx -f1 | sort -n | tr '\n' ' ')
echo "_NET_WM_ICON: $carried"
[[ "$carried" == "${sizes[*]} " ]] || fail "_NET_WM_ICON carries $carried"
exit "$failed"
