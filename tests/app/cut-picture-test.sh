#!/usr/bin/env bash
# A picture cut short chosen in an image's File row in the real program on a virtual
# display, by a user whose desktop speaks English: the first half of a real PNG, whose
# header reads as sound. The row tries the whole picture first and refuses it: a box says
# why in plain English, the preview keeps the picture it had, and the saved project names
# that picture still.
# Usage: cut-picture-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert
convert -size 64x64 xc:'#00ff00' "$work/green.png" || { echo "FAIL: convert made no picture"; exit 1; }
# A picture of noise, whose compressed data is nearly all of the file, cut in half.
convert -size 256x256 xc: +noise Random "$work/noise.png" || { echo "FAIL: convert made no picture"; exit 1; }
head -c $(($(stat -c %s "$work/noise.png") / 2)) "$work/noise.png" > "$work/half.png"

on_display program work <<'STEPS'
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
desktop_language=""
# rows.vtp2: the green picture at the right of the 320x180 scene's preview.
open_fixture rows.vtp2
await_pixel 685 190 "0,255,0"

# The picture's File row: its name button opens the file dialog, which takes the half file.
focus_object 559 12
xdotool mousemove 1065 423 click 1
dialog=$(await_dialog) || fail "the File row opened no file dialog"
type_path "$dialog" "$work/half.png"
box=""
for _ in $(seq 1 "$(limit 100)"); do
  box=$(dialogs | head -1)
  [ -n "$box" ] && [ "$box" != "$dialog" ] && break
  box=""
  sleep 0.1
done
[ -n "$box" ] || fail "no box for the picture cut short"
await "data is damaged or cut short"
sleep 0.5
import -window root "$work/cut-picture-box.png"
keys "$box" Return
await_no_dialog
# The row and the object keep their picture.
await_pixel 685 190 "0,255,0"
import -window root "$work/after.png"
save_as "$work/saved.vtp2"
kill_program
STEPS
saved="$work/saved.vtp2"
expect_line "$saved" "green.png" "the saved picture is not the one the row had"
grep -q "half.png" "$saved" && { echo "FAIL: the saved project names the picture cut short"; exit 1; }
echo "screenshots: $work/cut-picture-box.png $work/after.png"
