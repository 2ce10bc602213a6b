#!/usr/bin/env bash
# At each scale factor the frame's border lies on its four outermost rows and columns of device
# pixels; at scale 2 the About box's top row of planets and a column of the planet page's
# pictures show no more colours than at scale 1 (drawn nearest-neighbour, never smoothed).
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.bash"
start_in_scratch
border='srgb(64,64,64)'

# The one colour of a band of a picture, or "mixed".
band_colour() {  # file geometry
  convert "$1" -crop "$2" +repage -format '%k %[pixel:p{0,0}]' info: |
    awk '{print ($1 == 1 ? $2 : "mixed")}'
}

colours() { convert "$1" -crop "$2" +repage -format '%k' info:; }

check_border() {  # scale
  local w h band
  import -window "$frame" frame.png
  read -r w h <<<"$(identify -format '%w %h' frame.png)"
  for band in "${w}x1+0+0" "${w}x1+0+$((h - 1))" "1x${h}+0+0" "1x${h}+$((w - 1))+0"; do
    [[ "$(band_colour frame.png "$band")" == "$border" ]] ||
      fail "scale $1: the frame's band $band of $w x $h is $(band_colour frame.png "$band")"
  done
  echo "scale $1: the border holds all four outermost lines of the ${w} x ${h} frame"
}

# Scale 1 and 2 only: the About box's top row and the page's first column of pictures.
measure_pictures() {  # scale
  local about page x y h
  about=$(wait_window '^About Zyloran v1.2$')
  sleep 0.5
  import -window "$about" about.png
  about_colours[$1]=$(colours about.png "$((325 * $1))x$((30 * $1))+0+0")
  key_to "$about" Return
  read -r x y _ h < <(geometry "$frame")
  xdotool mousemove $((x + 100)) $((y + h - 8 * $1)) click --repeat 2 --delay 80 3
  page=$(wait_window 'Set Planets')
  sleep 0.5
  import -window "$page" page.png
  page_colours[$1]=$(colours page.png "$((22 * $1))x$((210 * $1))+$((20 * $1))+$((23 * $1))")
}

start_at() {  # scale profile
  printf '[Zyloran]\nRandomPlanet=0\n%s' "$2" >ZYLORAN.INI
  QT_SCALE_FACTOR=$1 HOME="$work" "$program" 2>"$work/stderr" &
  pid=$!
  frame=$(wait_window '^Zyloran v1.2$')
  sleep 0.5
}

stop() {
  kill "$pid"
  wait "$pid" || true
  pid=
}

for scale in 1 1.25 1.5 1.75 2 3; do
  start_at "$scale" 'AboutActive:=0\0\n'
  check_border "$scale"
  stop
done

declare -A about_colours page_colours
for scale in 1 2; do
  start_at "$scale" ''
  measure_pictures "$scale"
  stop
done
echo "colours: About box ${about_colours[1]} at scale 1, ${about_colours[2]} at 2;" \
  "planet page ${page_colours[1]} at 1, ${page_colours[2]} at 2"
((about_colours[2] <= about_colours[1])) || fail "the About box smooths its pictures at scale 2"
((page_colours[2] <= page_colours[1])) || fail "the planet page smooths its pictures at scale 2"
