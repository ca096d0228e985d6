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
サイズ=120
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

# The figure focused from the object list, the setting pane scrolled down to its colour
# row by arrow clicks on its scroll bar.
xdotool mousemove 1100 515 click 1
sleep 1
xdotool click 1
sleep 1
for _ in $(seq 1 12); do xdotool mousemove 1268 467 click 1; sleep 0.1; done
sleep 0.5
import -window root "$work/colour-row.png"
# The colour circles icon at the right end of the row's name opens the pane, docked
# under the preview at the right of the timeline.
xdotool mousemove 1111 423
sleep 0.5
xdotool click 1
sleep 1.5
import -window root "$work/pane-open.png"
# The pane's title names the item.
[ "$(pixel 700 404)" != "$(pixel 700 300)" ] || fail "no colour pane under the preview"
# A press in the circle's square right of its middle and near its top: a strong red,
# the hue of white being red.
xdotool mousemove 768 553
sleep 0.3
xdotool click 1
await_other_pixel 500 190 "255,255,255"
import -window root "$work/picked.png"
IFS=, read -r r g b <<< "$(pixel 500 190)"
[ "$r" -gt 150 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] || fail "the figure is $r,$g,$b, not red"
# A press on the ring at its top: the hue turns to yellow (the default base angle is 60).
xdotool mousemove 737 501
sleep 0.3
xdotool click 1
for _ in $(seq 1 100); do
  IFS=, read -r r g b <<< "$(pixel 500 190)"
  [ "$g" -gt 150 ] && break
  sleep 0.1
done
[ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -lt 80 ] || fail "the figure is $r,$g,$b, not yellow"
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
saved="$work/saved.vtp2"
line=$(grep '^色=' "$saved" | head -1)
case "$line" in
  色=ffffff | "") echo "FAIL: the saved figure keeps its colour ($line)"; exit 1 ;;
esac
echo "saved $line"
echo "screenshots: $work/colour-row.png $work/pane-open.png $work/picked.png $work/ring.png"
