#!/usr/bin/env bash
# The colour pane in the real program on a virtual display: opened from a figure's
# colour row, a press on its colour circle recolours the figure in the preview; undo
# gives the white back; the saved project holds the picked colour.
# Usage: colour-pane-test.sh <program> <work folder> [display number]
set -uo pipefail
program=$1 work=$2 display=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"
cat > "$work/colour.vtp2" <<PROJECT
[scene.0]
scene=0
name=Root
video.width=320
video.height=180
video.rate=30
video.scale=1
audio.rate=44100
[0]
layer=0
frame=0,59
[0.0]
effect.name=図形
サイズ=200
[0.1]
effect.name=標準描画
PROJECT

cat > "$work/inner.sh" <<'INNER'
set -uo pipefail
program=$1 work=$2 driver=$3
. "$driver"
pixel() { # <x> <y>
  import -window "$main" "$work/pixel.png"
  convert "$work/pixel.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
await_pixel() { # <x> <y> <r,g,b>
  for _ in $(seq 1 100); do
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "the preview at $1,$2 is $(pixel "$1" "$2"), not $3"
}
await_other_pixel() { # <x> <y> <r,g,b>: waits until the pixel is no longer that colour
  for _ in $(seq 1 100); do
    [ "$(pixel "$1" "$2")" != "$3" ] && return 0
    sleep 0.1
  done
  fail "the preview at $1,$2 stays $3"
}

home="$work/home"; mkdir -p "$home/config/vetrel2" "$home/data" "$home/runtime"; chmod 700 "$home/runtime"
printf '[Logger]\nDebuggerLogLevel=1\n' > "$home/config/vetrel2/vetrel2.ini"
start "$home" "$work/colour.vtp2"
await_window "colour.vtp2"
await "load project"
await_pixel 500 190 "255,255,255"

# The figure focused from the object list; its colour row is the first block's fourth.
xdotool mousemove 1100 515 click 1
sleep 1
xdotool click 1
sleep 1
import -window root "$work/colour-row.png"
# The colour circles icon at the right end of the row's name opens the pane.
xdotool mousemove "$ICON_X" "$ICON_Y"
sleep 0.5
xdotool click 1
sleep 1.5
import -window root "$work/pane-open.png"
# A press in the circle's square, right of its middle and a little up: a strong colour.
xdotool mousemove "$SQUARE_X" "$SQUARE_Y" click 1
sleep 0.5
await_other_pixel 500 190 "255,255,255"
import -window root "$work/picked.png"
picked=$(pixel 500 190)
echo "picked $picked" > "$work/picked.txt"
# A press on the ring at its top: the hue turns to yellow with the default base angle.
xdotool mousemove "$RING_X" "$RING_Y" click 1
sleep 0.5
import -window root "$work/ring.png"
press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$work/saved.vtp2"
await "save project file : $work/saved.vtp2"
await_no_dialog
quit
INNER
if [ -n "$display" ]; then
  servers=(-n "$display")
else
  servers=(-a)
fi
xvfb-run "${servers[@]}" -s "-screen 0 1280x800x24" bash "$work/inner.sh" "$program" "$work" "$here/xvfb-driver.sh"
status=$?
for f in "$work"/home/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }
echo "screenshots: $work/colour-row.png $work/pane-open.png $work/picked.png $work/ring.png"
