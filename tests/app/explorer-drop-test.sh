#!/usr/bin/env bash
# The media explorer in the real program on a virtual display: a folder of media typed
# into its address box is browsed to, a typed folder that is not there is refused with a
# box, and a picture dragged from its file list onto the timeline becomes an image
# object that the saved project holds.
# Usage: explorer-drop-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert
mkdir -p "$work/media/sub"
convert -size 64x48 xc:'#ff8000' "$work/media/picture.png" || { echo "FAIL: convert made no picture"; exit 1; }

on_display program work <<'STEPS'
# The explorer pane docks at the top left: its address box right of the three buttons,
# its file list under them, sorted by name (picture.png first, then sub).
address() { # <text>: typed over the address box's text, then Enter
  xdotool mousemove 130 35 click 1
  sleep 0.3
  xdotool key ctrl+a && xdotool type --delay 5 "$1" && xdotool key Return
}

show_explorer=1
open_fixture empty.vtp2
import -window root "$work/start.png"

# A folder that is not there: a box says so, and Enter closes it.
address "$work/missing"
dialog=$(await_dialog) || fail "no box for a missing folder"
import -window root "$work/missing.png"
keys "$dialog" Return
await_no_dialog

address "$work/media"
sleep 1.5
import -window root "$work/browsed.png"
# The picture dragged in small steps from its row onto the first layer; a drag that
# starts before the list has filled is tried again.
for _ in 1 2 3 4; do
  xdotool mousemove 40 75
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for point in "50 80" "70 90" "120 150" "250 300" "380 420" "400 432"; do
    xdotool mousemove $point
    sleep 0.15
  done
  sleep 0.3
  xdotool mouseup 1
  logged "create object [画像ファイル] layer=0" 5 && break
done
await "create object [画像ファイル] layer=0"
sleep 1
import -window root "$work/dropped.png"

save_as "$work/saved.vtp2"
quit
STEPS
saved="$work/saved.vtp2"
expect_line "$saved" '^effect.name=画像ファイル' "the saved project holds no image object"
expect_line "$saved" "^ファイル=$work/media/picture.png" "the image object does not show the dropped file"
expect_line "$work/home/config/vetrel2/vetrel2.ini" "FolderPath=$work/media" "the explorer's folder is not kept for the next start"
echo "screenshots: $work/start.png $work/missing.png $work/browsed.png $work/dropped.png"
