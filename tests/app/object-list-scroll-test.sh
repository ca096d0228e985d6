#!/usr/bin/env bash
# The object list pane in the real program on a virtual display, on a project with an
# object on each of forty layers: more entries than the pane holds, so a scroll bar stands
# beside them. Wheel turns over the list bring the last entry into view; a click on it
# focuses its object, which the Delete key then removes, and the saved project is without it.
# Usage: object-list-scroll-test.sh <program> <fixture project> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool import convert

on_display program fixture work <<'STEPS'
cp "$fixture" "$work/rows.vtp2"
open_project "$work/home" "$work/rows.vtp2"
# The pane fills the foot of the right column (x 1026 to 1280, its entries from y 505 to
# 697); the bar's track runs along its right edge, x 1260 to 1280, between its arrows.
thumb="58,58,58"
await_pixel 1269 530 "$thumb" "opening the project: the scroll bar's thumb"
import -window root "$work/opened.png"

# The wheel is turned, a notch at a time, until the thumb reaches the foot of the track
# (y 676, above the lower arrow), which it does only once the last entry is in view.
xdotool mousemove 1100 600
for _ in $(seq 1 "$(limit 60)"); do
  [ "$(pixel 1269 675)" = "$thumb" ] && break
  xdotool click 5
done
await_pixel 1269 675 "$thumb" "the wheel turned down over the list: the scroll bar's thumb"
import -window root "$work/scrolled.png"

# The last entry sits at the pane's foot now.
xdotool mousemove 1100 688 click 1
keys "$main" Delete
save_as "$work/saved.vtp2"
kill_program
STEPS
saved=$(tr -d '\r' < "$work/saved.vtp2")
grep -qx "name=Entry 39" <<<"$saved" || { echo "FAIL: the saved project lost more than the last entry's object"; exit 1; }
! grep -qx "name=Entry 40" <<<"$saved" || { echo "FAIL: the last entry's object is still saved: its click did not focus it"; exit 1; }
echo "screenshots: $work/opened.png $work/scrolled.png"
