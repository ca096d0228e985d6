#!/usr/bin/env bash
# The preview pane on the fixture project under a virtual display: the rendered frame
# shows, and dragging the selected object's anchor with the mouse moves the object.
# Usage: preview-smoke.sh <preview_show> <project> <work name>
. "$(dirname "$0")/../../app/xvfb-driver.sh"
program=$1 project=$2 work=$3
prepare_work Xvfb xdotool import convert

screen=1024x768x24 on_display program project work <<'STEPS'
start "$work/home" "$project" 10
await_preview_window
# The colour of one pixel of the preview window, as rrggbb.
pixel() {
  import -window "$window" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -1
}
# Waits until pixel (x, y) is (or, with "not", is not) the colour; fails after 60 s.
wait_for() {
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    local now
    now=$(pixel "$2" "$3")
    if [ "$1" = is ] && [ "${now,,}" = "$4" ]; then return 0; fi
    if [ "$1" = not ] && [ -n "$now" ] && [ "${now,,}" != "$4" ]; then return 0; fi
  done
  echo "FAIL: pixel ($2, $3) is ${now:-unknown}, expected $1 $4"
  return 1
}
green=40c060
# The focused circle sits right of the frame's centre (fixture: X 170 in a 640 x 360 scene).
wait_for is 533 213 "$green" || { kill "$pid"; exit 1; }
import -window "$window" "$work/before.png"
xdotool mousemove --window "$window" 533 213 mousedown 1
xdotool mousemove --window "$window" 500 230
xdotool mousemove --window "$window" 460 260
xdotool mouseup 1
status=0
wait_for is 460 260 "$green" && wait_for not 533 213 "$green" || status=1
import -window "$window" "$work/after.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit $status
STEPS
echo "screenshots: $work/before.png $work/after.png"
