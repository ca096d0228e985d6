#!/usr/bin/env bash
# A drag on the timeline right after a choice in a drop-down list, in the real program on a
# virtual display: a text's font is taken from its row's font list, then its object's bar
# is dragged to the right at once, with no click between. The saved project holds both the
# new font and the object's new start.
# Usage: font-list-drag-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert

on_display program work <<'STEPS'
make_home "$work/home"
open_fixture text.vtp2
# The text object focused with a click on its bar (again when the click only gave the
# window the focus): the setting pane shows its block's heading.
block_shown() {
  import -window root "$work/shown.png"
  local level
  level=$(convert "$work/shown.png" -crop 200x14+1040+334 -colorspace Gray -format '%[fx:maxima]' info:)
  awk "BEGIN { exit !(${level:-0} > 0.5) }"
}
for _ in 1 2 3 4; do
  xdotool mousemove --window "$main" 200 432 click 1
  for _ in $(seq 1 "$(limit 20)"); do
    block_shown && break 2
    sleep 0.1
  done
done
block_shown || fail "the setting pane shows no block for the text object"
# Eight clicks on the arrow at the foot of the pane's scroll bar bring the font row up.
for _ in $(seq 1 8); do xdotool mousemove 1268 467 click 1; done
import -window root "$work/font-row.png"
# The row's list button opens the list (a press is enough); it shows the current family
# first, and the next one is clicked.
list=
for _ in 1 2 3 4; do
  xdotool mousemove 1190 400 click 1
  list=$(await_menu_window 1000 1200 400 440) && break
done
[ -n "$list" ] || fail "the font row's button opened no list"
import -window root "$work/font-list.png"
read -r list_id list_left list_top <<< "$list"
xdotool mousemove $((list_left + 30)) $((list_top + 27)) click 1
await_window_gone "$list_id" || fail "the font list stays open"
# At once the object's bar is dragged a hundred pixels to the right.
xdotool mousemove 200 432 mousedown 1 mousemove 210 432 mousemove 250 432 mousemove 300 432 mouseup 1
import -window root "$work/dragged.png"
saved() { logged "save project file" 2; }
choose_in_file_menu saved Down Down Down Down Down Down Return
kill_program
STEPS
saved="$work/text.vtp2"
font=$(grep -a '^フォント=' "$saved" | head -1)
[ -n "$font" ] && [ "$font" != "フォント=DejaVu Sans" ] || { echo "FAIL: the saved text keeps its font ($font)"; exit 1; }
frames=$(tr -d '\r' < "$saved" | grep -a '^frame=' | head -1)
[ -n "$frames" ] && [ "$frames" != "frame=0,299" ] \
  || { echo "FAIL: the drag right after the font list did not move the object (${frames:-no frames})"; exit 1; }
echo "screenshots: $work/font-row.png $work/font-list.png $work/dragged.png"
