#!/usr/bin/env bash
# The real program on a virtual display: a figure coloured by 拡張色設定 shows red and the
# keypad's 8 moves it up; a script
# reads the scene's and a file's samples of the frame through obj.getaudio; Ctrl+E, typed
# while the program is busy, opens the text pane; Ctrl+Space
# inside the colour tag of a text opens the preset colour menu, whose "red" replaces the
# tag's colour; during a file export the five menus are greyed, Escape asks whether to
# abort (No goes on), and a right click on the preview offers only "ファイル出力を中断",
# whose question ends the export; SIGTERM during an export aborts it and ends the program.
# Usage: keys-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert
# A second of silence, 16-bit mono at 44100 Hz, for the script's obj.getaudio of a file.
{
  printf 'RIFF\xac\x58\x01\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00'
  printf 'data\x88\x58\x01\x00'
  head -c 88200 /dev/zero
} > "$work/tone.wav"

on_display program work <<'STEPS'
make_home "$work/home"
open_fixture keys.vtp2
# The whole 16x9 frame is the figure, red through 拡張色設定 behind it.
await_pixel 500 190 "255,0,0"
import -window root "$work/expanded-colour.png"
# The script control of the third layer tells what obj.getaudio gave it at frame 0: the
# scene's 1470 samples of the frame (44100 Hz at 30 frames a second), and as many of the file.
await "getaudio 1470 1470"

# The keypad's 8 ("メディアを上に移動") moves the figure's object, focused by a click on the
# first layer, up by one step; the saved project below holds it.
xdotool mousemove --window "$main" 100 432 click 1
keys "$main" KP_8

# The text's object on the second layer takes the focus; Ctrl+E (Edit > メディア操作 >
# テキストを編集) opens the text pane with the focus in it.
# (Right of the hover tooltip the first click left over the start of the layers.)
# The keys come while the program is busy (stopped for the moment, so that it reads them
# only after Ctrl was let go): they still count as Ctrl+E.
xdotool mousemove --window "$main" 400 458 click 1
xdotool windowfocus --sync "$main" 2>/dev/null || true
kill -STOP "$pid"
xdotool key ctrl+e
kill -CONT "$pid"
# The field's frame takes the focus colour once it has the keys.
field_focused() { [ "$(pixel 651 550 root)" = "74,144,217" ]; }
for _ in $(seq 1 "$(limit 50)"); do
  field_focused && break
  sleep 0.1
done
field_focused || fail "Ctrl+E did not open the text pane with the focus in it"
# The caret into the tag's colour field: "<#0|0ff00>"; the menu opens at the pointer,
# which rests on the text pane's field: over the timeline, the hover tip of the object
# there (a window that carries the program's name as a menu does) would show where the
# menu is looked for.
xdotool key --delay 50 ctrl+Home Right Right Right
xdotool mousemove 800 600
tag_menu=
for _ in 1 2 3 4; do
  xdotool key ctrl+space
  tag_menu=$(await_menu_window 790 810 590 610) && break
done
[ -n "$tag_menu" ] || fail "Ctrl+Space in the colour tag opened no menu"
import -window root "$work/colour-tag-menu.png"
# The default palette's eight presets: white, then red. The second is clicked: keys pressed
# as the menu shows may still reach the text before the menu takes the keyboard.
read -r menu_id menu_left menu_top <<< "$tag_menu"
menu_height=$(xdotool getwindowgeometry "$menu_id" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
xdotool mousemove $((menu_left + 40)) $((menu_top + menu_height * 3 / 16)) click 1
# Saved through the File menu (the text pane keeps the keys while it has the focus).
saved() { logged "save project file" 2; }
choose_in_file_menu saved Down Down Down Down Down Down Return
grep -qF 'テキスト=<#ff0000>Hi' "$work/keys.vtp2" || fail "the tag's colour is not red: $(grep -a テキスト "$work/keys.vtp2")"
moved=$(tr -d '\r' < "$work/keys.vtp2" | sed -n '/^\[0\.1\]/,/^\[/p' | grep -a '^Y=')
[ "$moved" = "Y=-1.00" ] || fail "the keypad's 8 did not move the figure up (${moved:-no Y})"

# An export long enough to try the locked window on.
xdotool windowfocus --sync "$main" 2>/dev/null || true
choose_in_file_menu dialog_shown Down Down Down Down Down Down Down Down Right Return
type_path "$dialog" "$work/export.avi"
await "export file start"
await_no_dialog
sleep 0.5
import -window root "$work/export-menus.png"
# A greyed menu does not open.
xdotool mousemove $file_x 11 click 1
sleep 0.5
menu_window $((file_x - 40)) $((file_x + 30)) 0 60 >/dev/null && fail "the File menu opened during the export"
# Escape asks; No lets the export go on.
press_for_dialog "$main" Escape
import -window root "$work/export-escape-question.png"
keys "$dialog" Escape
await_no_dialog
logged "export file cancel" 1 && fail "No to the question cancelled the export"
# The preview's right click offers the one entry, whose question ends the export.
xdotool mousemove --window "$main" 500 190 click 3
entry_menu=
for _ in $(seq 1 40); do
  entry_menu=$(menu_window 400 700 100 400) && break
  sleep 0.05
done
[ -n "$entry_menu" ] || fail "the right click on the preview offered nothing"
import -window root "$work/export-right-click.png"
read -r menu_id menu_left menu_top <<< "$entry_menu"
menu_height=$(xdotool getwindowgeometry "$menu_id" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
xdotool mousemove $((menu_left + 40)) $((menu_top + menu_height / 2)) click 1
dialog=$(await_dialog) || fail "the entry asked nothing"
import -window root "$work/export-entry-question.png"
# OK is the button before Cancel, which has the focus.
for _ in 1 2 3; do
  keys "$dialog" shift+Tab space
  logged "export file cancel" 5 && break
done
await "export file cancel"
await_no_dialog
sleep 0.5
import -window root "$work/export-ended.png"
# A request to end from outside (SIGTERM) during an export aborts it and ends the program.
xdotool windowfocus --sync "$main" 2>/dev/null || true
choose_in_file_menu dialog_shown Down Down Down Down Down Down Down Down Right Return
type_path "$dialog" "$work/export2.avi"
await "export file start : $work/export2.avi"
kill -TERM "$pid"
program_ended || fail "the program did not end on SIGTERM during an export"
wait "$pid" || fail "the program ended with $? on SIGTERM during an export"
[ "$(grep -c "export file cancel" "$log")" -eq 2 ] || fail "the second export was not cancelled"
STEPS
echo "screenshots: $work/expanded-colour.png $work/colour-tag-menu.png $work/export-menus.png" \
  "$work/export-escape-question.png $work/export-right-click.png $work/export-ended.png"
