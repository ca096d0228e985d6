#!/usr/bin/env bash
# The object setting pane's rows in the real program on a virtual display: a figure's
# colour typed as a hex value, a text's font taken from the font list, an image's file
# chosen in the file dialog; each change shows in the preview, and the saved project
# holds all three. A greyed row (a still picture's loop check) refuses presses.
# Usage: setting-rows-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert
convert -size 64x64 xc:'#00ff00' "$work/green.png" && convert -size 64x64 xc:'#0000ff' "$work/blue.png" \
  || { echo "FAIL: convert made no picture"; exit 1; }

on_display program work <<'STEPS'
open_fixture rows.vtp2
# The figure at the left, the picture at the right of the 320x180 scene's preview.
await_pixel 315 190 "255,255,255"
await_pixel 685 190 "0,255,0"

# The figure's colour: the hex field of its colour row, typed over.
focus_object 515 12
import -window root "$work/colour-row.png"
xdotool mousemove 1190 420 click 1
sleep 0.3
xdotool key ctrl+a && xdotool type --delay 30 ff0000 && xdotool key Return
await_pixel 315 190 "255,0,0"

# The text's font: the font list opened from its row shows the current family first,
# the next one is clicked, and the text is drawn again in it.
import -window "$main" -crop 300x160+350+200 "$work/text-before.png"
focus_object 537 8
import -window root "$work/font-row.png"
xdotool mousemove 1190 400 click 1
sleep 1
import -window root "$work/font-list.png"
xdotool mousemove 1170 431 click 1
sleep 1
changed=0
for _ in $(seq 1 50); do
  import -window "$main" -crop 300x160+350+200 "$work/text-after.png"
  difference=$(compare -metric AE "$work/text-before.png" "$work/text-after.png" null: 2>&1)
  [ "${difference%% *}" -gt 200 ] 2>/dev/null && { changed=1; break; }
  sleep 0.1
done
[ "$changed" = 1 ] || fail "the text in the preview did not change with its font"

# The picture's file: its file button opens the file dialog, which takes another path.
focus_object 559 12
import -window root "$work/file-row.png"
xdotool mousemove 1065 423 click 1
sleep 1.5
import -window root "$work/file-dialog.png"
xdotool key ctrl+a && xdotool type --delay 5 "$work/blue.png" && xdotool key Return
await_pixel 685 190 "0,0,255"
import -window root "$work/after.png"

# The small figure's image composite holds a still picture, so its loop check is greyed:
# presses on its box and its label change nothing, while the loop-image box just above
# it still toggles. The rows stand at the foot of the scrolled pane.
focus_object 581 12
xdotool mousemove 1090 444
sleep 0.5
import -window root "$work/greyed-row.png"
import -window "$main" -crop 230x18+1028+435 "$work/greyed-before.png"
xdotool mousemove 1040 444 click 1
sleep 0.3
xdotool mousemove 1090 444 click 1
sleep 0.5
import -window "$main" -crop 230x18+1028+435 "$work/greyed-after.png"
difference=$(compare -metric AE "$work/greyed-before.png" "$work/greyed-after.png" null: 2>&1)
[ "${difference%% *}" = 0 ] || fail "the greyed loop row changed when pressed ($difference pixels)"
xdotool mousemove 1040 425 click 1
sleep 0.5

save_as "$work/saved.vtp2"
quit
STEPS
saved="$work/saved.vtp2"
expect_line "$saved" '^色=ff0000' "the saved figure is not red"
expect_line "$saved" "blue.png" "the saved picture is not the chosen file"
expect_line "$saved" '^ループ画像=0' "the loop-image box did not take the press"
expect_line "$saved" '^ループ再生=1' "the greyed loop check took a press"
font=$(grep '^フォント=' "$saved" | head -1)
[ -n "$font" ] && [ "$font" != "フォント=DejaVu Sans" ] || { echo "FAIL: the saved text keeps its font ($font)"; exit 1; }
echo "screenshots: $work/colour-row.png $work/font-list.png $work/file-dialog.png $work/after.png $work/greyed-row.png"
