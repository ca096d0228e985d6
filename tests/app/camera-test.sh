#!/usr/bin/env bash
# A camera control in the real program on a virtual display: a project holding a camera
# control over a figure turned 30 degrees about the Y axis opens with the figure in the
# preview; a right-button drag across the preview orbits the camera, which turns the
# figure on the screen; undo brings back the picture from before the drag.
# Usage: camera-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert compare

on_display program work <<'STEPS'
# Waits until the preview differs from a crop by more (changed) or less (same) than 50 pixels.
await_preview_vs() { # <crop name> <changed|same> <new crop name>
  local n
  for _ in $(seq 1 100); do
    preview_crop "$3"
    n=$(differing "$1" "$3")
    if [ "$2" = changed ] && [ "${n%.*}" -gt 50 ] 2>/dev/null; then return 0; fi
    if [ "$2" = same ] && [ "${n%.*}" -le 50 ] 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  fail "the preview is not $2 against $1 ($n pixels differ)"
}

open_fixture camera.vtp2
await_preview shown
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r wx wy <<< "$geometry"
# The pointer rests outside the preview, where it outlines no object.
away() { xdotool mousemove $((wx + 1150)) $((wy + 600)); }
away
sleep 1 # the still with its anchors
preview_crop before
import -window root "$work/camera-before.png"
# A right-button drag from the preview's centre to the right and down orbits the eye.
x=$((wx + 300)) y=$((wy + 150))
xdotool mousemove "$x" "$y" mousedown 3
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((x + step * 15)) $((y + step * 3)); sleep 0.05; done
xdotool mouseup 3
away
await_preview_vs before changed orbited
import -window root "$work/camera-orbited.png"
press_until "$main" "Undo:" ctrl+z
await_preview_vs before same undone
import -window root "$work/camera-undone.png"
# The project was changed and changed back; the run ends here without the save question.
kill_program
STEPS
echo "screenshots: $work/camera-before.png $work/camera-orbited.png $work/camera-undone.png"
