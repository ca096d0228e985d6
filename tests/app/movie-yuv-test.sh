#!/usr/bin/env bash
# A YUY2 video in the real program on a virtual display, with the setting pane's option to
# show play positions as frame numbers on: its file row offers "YUVの設定", whose menu
# switches the picture's range. The first picture's luma 16 is black in the limited range
# and grey in the full one; the saved project keeps the full range.
# Usage: movie-yuv-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert
cp "$(dirname "$0")/../fixtures/media/yuy2.avi" "$work/" || { echo "FAIL: no video to play"; exit 1; }

on_display program work <<'STEPS'
make_home "$work/home" $'[Setting]\nDisplayPositionByFrame=1\n'
open_fixture yuy2-movie.vtp2
# The 32x16 picture in the middle of the 320x180 scene's preview, beside its anchor.
await_pixel 474 200 "0,0,0"

# The input's rows at the foot of the setting pane, scrolled there by the wheel.
focus_object 515 0
xdotool mousemove 1150 400
for _ in $(seq 1 15); do xdotool click 5; sleep 0.05; done
sleep 0.5
import -window root "$work/rows.png"

# "YUVの設定" at the right of the file row; its second sub-menu is the range.
xdotool mousemove 1210 424 click 1
sleep 1
xdotool key Down Down Right
sleep 0.5
import -window root "$work/menu.png"
xdotool key Down Return
await_other_pixel 474 200 "0,0,0"
import -window root "$work/full-range.png"

save_as "$work/saved.vtp2"
quit
STEPS
expect_line "$work/saved.vtp2" '^YUV=,1' "the saved video is not in the full range"
echo "screenshots: $work/rows.png $work/menu.png $work/full-range.png"
