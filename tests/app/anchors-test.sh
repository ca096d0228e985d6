#!/usr/bin/env bash
# A picture in the real program on a virtual display: focused, it shows the handles of
# its three section points, its path and its size frame in the preview; a drag of the
# frame's bottom right corner scales it (拡大率 saved above 100) while its top left
# corner stays where it was.
# Usage: anchors-test.sh <program> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool import convert
convert -size 160x90 xc:'#ff8000' "$work/picture.png" || { echo "FAIL: convert made no picture"; exit 1; }
project_fixture "$(basename "$fixture")" "$work/anchors.vtp2"

on_display program work <<'STEPS'
# The box of the picture's orange in the preview pane, in the main window's pixels:
# "width height left top", empty while there is none.
picture_box() {
  import -window "$main" "$work/box.png" 2>/dev/null || return 0
  convert "$work/box.png" -crop 990x330+0+25 +repage -fuzz 4% -fill black +opaque '#ff8000' -fill white -opaque '#ff8000' \
    -trim -format '%w %h %X %Y' info: 2>/dev/null \
    | awk '$1 > 20 && $2 > 10 { sub(/^\+/, "", $3); sub(/^\+/, "", $4); print $1, $2, $3, $4 + 25 }'
}
await_box() { # <test on w h x y>
  for _ in $(seq 1 "$(limit 200)"); do
    box=$(picture_box)
    if [ -n "$box" ]; then read -r w h x y <<< "$box"; eval "$1" && return 0; fi
    sleep 0.1
  done
  fail "the preview's picture is not as awaited ($1; box ${box:-none})"
}

make_home "$work/home"
open_project "$work/home" "$work/anchors.vtp2"
await_box 'true'
read -r w0 h0 x0 y0 <<< "$box"
xdotool mousemove --window "$main" 1150 760
# The anchors are light strokes over the dark outside of the picture: the grey path runs
# from the picture's centre to the right, through the middle point. The picture may show a
# frame before its anchors do, so the path is awaited in fresh screenshots.
path_brightness() {
  import -window "$main" "$work/path.png" 2>/dev/null || return 0
  convert "$work/path.png" -crop 300x8+$((x0 + w0 + 40))+$((y0 + h0 / 2 - 4)) +repage -colorspace Gray \
    -format '%[fx:maxima]' info:
}
path=
for _ in $(seq 1 "$(limit 100)"); do
  path=$(path_brightness)
  awk "BEGIN { exit !(${path:-0} > 0.2) }" && break
  sleep 0.1
done
awk "BEGIN { exit !(${path:-0} > 0.2) }" || fail "no path drawn right of the picture (brightest ${path:-none})"
import -window root "$work/anchors-focused.png"
# The bottom right corner handle, dragged half the diagonal further out.
cx=$((x0 + w0)) cy=$((y0 + h0))
xdotool mousemove --window "$main" "$cx" "$cy"
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$main" $((cx + step * w0 / 16)) $((cy + step * h0 / 16))
  sleep 0.05
done
xdotool mouseup 1
xdotool mousemove --window "$main" 1150 760
await_box '[ "$w" -gt $((w0 * 5 / 4)) ]'
import -window root "$work/anchors-scaled.png"
read -r w1 h1 x1 y1 <<< "$box"
[ $((x1 - x0)) -le 2 ] && [ $((x0 - x1)) -le 2 ] && [ $((y1 - y0)) -le 2 ] && [ $((y0 - y1)) -le 2 ] \
  || fail "the top left corner moved from $x0,$y0 to $x1,$y1"
save_as "$work/scaled.vtp2"
zoom=$(sed -n 's/^拡大率=\([0-9.]*\).*/\1/p' "$work/scaled.vtp2" | head -1)
awk "BEGIN { exit !(${zoom:-0} > 130 && ${zoom:-0} < 170) }" || fail "拡大率 saved as ${zoom:-nothing}, not about 150"
kill_program
STEPS
echo "screenshots: $work/anchors-focused.png $work/anchors-scaled.png"
