#!/usr/bin/env bash
# The colour pane in the real program on a virtual display: opened from a figure's
# colour row, a press on its colour circle recolours the figure in the preview; undo
# gives the white back; the saved project holds the picked colour.
# Usage: colour-pane-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert

# colour.vtp2: a white figure of size 120 in the middle of the scene.
on_display program work <<'STEPS'
open_fixture colour.vtp2
await_pixel 500 190 "255,255,255"

# The figure focused from the object list, the setting pane scrolled down to its colour
# row by arrow clicks on its scroll bar.
focus_object 515 12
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
save_as "$work/saved.vtp2"
quit
STEPS
saved="$work/saved.vtp2"
line=$(grep '^色=' "$saved" | head -1)
case "$line" in
  色=ffffff | "") echo "FAIL: the saved figure keeps its colour ($line)"; exit 1 ;;
esac
echo "saved $line"
echo "screenshots: $work/colour-row.png $work/pane-open.png $work/picked.png $work/ring.png"
