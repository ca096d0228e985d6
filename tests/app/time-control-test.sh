#!/usr/bin/env bash
# The time-control pane in the real program on a virtual display: opened from the clock
# icon of a number row whose movement is time-controlled, the curve's last point dragged
# down to half height, the project saved with that curve, and one undo bringing back the
# straight line.
# Usage: time-control-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert

on_display program work <<'STEPS'
open_fixture time.vtp2
sleep 1
# The figure (its Y moving from -60 to 60 under time control, a straight curve) focused
# from the object list.
focus_object 515 0
import -window root "$work/row.png"
# The clock icon of the Y row opens the time-control pane on Y.
xdotool mousemove 1111 400 click 1
shown=0
for _ in $(seq 1 50); do
  # The last point of the straight curve: a white dot at the top right of the curve area.
  [ "$(pixel 1012 423 root)" = "255,255,255" ] && { shown=1; break; }
  sleep 0.1
done
[ "$shown" = 1 ] || fail "the time-control pane shows no curve"
import -window root "$work/pane.png"
# Drag the last point down to half height (the curve area is 263 pixels high).
xdotool mousemove 1012 423 && sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do xdotool mousemove 1012 $((423 + 13 * step)); sleep 0.05; done
xdotool mousemove 1012 555 && sleep 0.2
xdotool mouseup 1
sleep 0.5
[ "$(pixel 1012 423 root)" != "255,255,255" ] || fail "the last point did not move"
import -window root "$work/dragged.png"

save_as "$work/saved.vtp2"
# One undo takes the whole drag back (pressed again if the window was still taking the
# focus back from the save dialog, as the other window tests do).
press_until "$main" "Undo:" ctrl+z
sleep 0.5
import -window root "$work/undone.png"
save_as "$work/undone.vtp2"
quit
STEPS
# The saved curve: four values per point, the last point at time 1 and half height.
curve=$(grep '^Y=' "$work/saved.vtp2" | head -1 | tr -d '\r')
echo "$curve" | grep -Eq '^Y=-60\.00,60\.00,直線移動\(時間制御\),0\|0,0,0\.25,0\.25,1,0\.(49|50|51)[0-9]*,' \
  || { echo "FAIL: the saved curve is not the dragged one ($curve)"; exit 1; }
undone=$(grep '^Y=' "$work/undone.vtp2" | head -1 | tr -d '\r')
[ "$undone" = "Y=-60.00,60.00,直線移動(時間制御),0" ] || { echo "FAIL: undo left $undone"; exit 1; }
echo "screenshots: $work/row.png $work/pane.png $work/dragged.png $work/undone.png"
