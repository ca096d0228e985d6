#!/usr/bin/env bash
# What a new user whose desktop speaks English sees in the real program on a virtual
# display at the default window size: the blocks of a text and of a picture with a glow
# in the setting pane, a movie with its sound on the timeline and its file row's YUV
# button, the alias dialog's title, Delete object midpoint greyed in the Edit menu at a
# frame that is no midpoint, the colour pane's palette menu with the chosen palette
# marked, an error box, and the AVI writer's save dialog with its settings row, whose
# Settings button chooses the video and audio types that the exported file then holds.
# Usage: english-labels-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert ffmpeg ffprobe
convert -size 64x64 xc:'#00ff00' "$work/green.png" || { echo "FAIL: convert made no picture"; exit 1; }
ffmpeg -v error -f lavfi -i "testsrc2=s=320x180:r=30:d=10" \
  -f lavfi -i "aevalsrc=0.8*sin(2*PI*440*t)*(0.5+0.5*sin(2*PI*0.5*t)):s=44100:d=10" \
  -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -c:a pcm_s16le "$work/movie.avi" || { echo "FAIL: ffmpeg made no movie"; exit 1; }
printf 'not a project' > "$work/broken.vtp2"

# labels.vtp2: a text on layer 1, a green picture with a glow on layer 2, the movie with
# its sound on layer 3; all ten seconds long.
on_display program work <<'STEPS'
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
desktop_language=""
open_fixture labels.vtp2
await "main window opened"
# The setting pane (right of the preview) and the timeline, each as a crop.
pane() { import -window root -crop 260x200+1020+285 "$work/$1.png"; }
focus_object 513 10
pane text-block
focus_object 513 20
pane text-block-end
focus_object 535 0
pane picture-block
focus_object 535 14
pane glow-block
sleep 3 # the movie's sound summary is made in the background
focus_object 513 0
import -window root -crop 420x90+0+420 "$work/movie-object.png"

# The movie's block scrolled to its foot: the file row with its YUV button.
focus_object 557 0
xdotool mousemove 1150 400
for _ in $(seq 1 15); do xdotool click 5; sleep 0.05; done
sleep 0.5
import -window root -crop 260x200+1020+285 "$work/movie-block.png"
# The alias dialog from the movie object's menu on the timeline ("Create alias", the
# entry 372 pixels below the menu's top): its title is English through its subtitle.
xdotool mousemove 150 480 click 3
found=$(await_menu_window 100 200 0 480) || fail "the object's menu did not open"
read -r _ menu_x menu_y <<< "$found"
xdotool mousemove $((menu_x + 60)) $((menu_y + 372)) && sleep 0.3 && xdotool click 1
dialog=$(await_dialog 50) || fail "Create alias opened no dialog"
import -window root "$work/alias-dialog.png"
title=$(xdotool getwindowname "$dialog")
[ "$title" = "Create alias - Object" ] || fail "the alias dialog is titled '$title'"
keys "$dialog" Escape
await_no_dialog
# The Edit menu with the cursor on the movie's first frame, which is no midpoint: Delete
# object midpoint is greyed (its label light, where Cut object's is black). The English
# bar's Edit title lies left of the built-in one.
open_menu 56
found=$(menu_window 16 86 0 60) || fail "the Edit menu did not open"
read -r _ menu_x menu_y <<< "$found"
import -window root "$work/edit-menu.png"
label_darkness() { convert "$work/edit-menu.png" -crop "130x14+$((menu_x + 27))+$((menu_y + $1))" -colorspace Gray \
  -format '%[fx:int(255*minima)]' info:; }
enabled=$(label_darkness 27) midpoint=$(label_darkness 409)
[ "$enabled" -lt 100 ] && [ "$midpoint" -gt 150 ] || fail "Delete object midpoint is offered at no midpoint ($midpoint beside $enabled)"
xdotool key Escape
sleep 0.5

# The colour pane from the text's colour row (its icon), then its palette switch menu
# from the title's first button: the palette in use carries the mark.
focus_object 513 10
xdotool mousemove 1107 336 && sleep 0.5 && xdotool click 1
sleep 2
xdotool mousemove 974 404 && sleep 0.5 && xdotool click 1
found=$(await_menu_window 900 1100 380 440) || fail "the palette switch menu did not open"
read -r _ menu_x menu_y <<< "$found"
import -window root "$work/palette-menu.png"
# The first entry (the palette in use) has a dark tick in front of its name; the second
# has nothing there.
darkest() { convert "$work/palette-menu.png" -crop "12x14+$((menu_x + 8))+$((menu_y + $1))" -colorspace Gray \
  -format '%[fx:int(255*minima)]' info:; }
marked=$(darkest 2) unmarked=$(darkest 26)
[ "$marked" -lt 100 ] && [ "$unmarked" -gt 200 ] || fail "no mark on the palette in use ($marked beside $unmarked)"
xdotool key Escape
sleep 0.5

# The AVI writer's save dialog: its settings row names the export and the types.
choose_in_file_menu dialog_shown Down Down Down Down Down Down Down Down Right Return
sleep 1
import -window root "$work/save-dialog.png"
geometry=$(xdotool getwindowgeometry "$dialog")
[[ "$geometry" =~ Position:\ ([0-9]+),([0-9]+) ]] || fail "no place of the save dialog"
dx=${BASH_REMATCH[1]} dy=${BASH_REMATCH[2]}
[[ "$geometry" =~ Geometry:\ ([0-9]+)x([0-9]+) ]] || fail "no size of the save dialog"
dw=${BASH_REMATCH[1]} dh=${BASH_REMATCH[2]}
save_dialog=$dialog
# Its Settings button at the right end of the bottom row opens the AVI settings.
xdotool mousemove $((dx + dw - 52)) $((dy + dh - 23)) && sleep 0.3 && xdotool click 1
settings=""
for _ in $(seq 1 "$(limit 50)"); do
  settings=$(dialogs | grep -v "^$save_dialog\$" | head -1)
  [ -n "$settings" ] && break
  sleep 0.1
done
[ -n "$settings" ] || fail "the Settings button opened no dialog"
sleep 0.5
import -window root "$work/avi-settings.png"
geometry=$(xdotool getwindowgeometry "$settings")
[[ "$geometry" =~ Position:\ ([0-9]+),([0-9]+) ]] || fail "no place of the AVI settings"
sx=${BASH_REMATCH[1]} sy=${BASH_REMATCH[2]}
# Video: the third choice (YUY2); audio: the second (float samples); then OK.
xdotool mousemove $((sx + 199)) $((sy + 24)) && sleep 0.3 && xdotool click 1 && sleep 0.5
xdotool key --delay 100 Down Down Return && sleep 0.5
xdotool mousemove $((sx + 199)) $((sy + 53)) && sleep 0.3 && xdotool click 1 && sleep 0.5
xdotool key --delay 100 Down Return && sleep 0.5
import -window root "$work/avi-settings-chosen.png"
xdotool mousemove $((sx + 308)) $((sy + 87)) && sleep 0.3 && xdotool click 1
sleep 1
import -window root "$work/save-dialog-chosen.png"
[ "$(dialogs | grep -c .)" = 1 ] || fail "the AVI settings did not close"
# The file name field has lost the focus to the settings: a click gives it back.
xdotool mousemove $((dx + 310)) $((dy + dh - 82)) && sleep 0.3 && xdotool click 1 && sleep 0.3
type_path "$save_dialog" "$work/export.avi"
await "export file complete" 120
await_no_dialog

# An error box: a file that is no project, opened from the File menu.
press_for_dialog "$main" ctrl+o
type_path "$dialog" "$work/broken.vtp2"
box=""
for _ in $(seq 1 "$(limit 50)"); do
  box=$(dialogs | head -1)
  [ -n "$box" ] && [ "$box" != "$dialog" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no error box for the broken project"
sleep 0.5
import -window root "$work/error-box.png"
xdotool key Return
kill_program
STEPS
avi="$work/export.avi"
[ -f "$avi" ] || { echo "FAIL: no exported AVI"; exit 1; }
probed=$(ffprobe -v error -show_entries stream=codec_name,pix_fmt -of csv=p=0 "$avi" | tr -d ',' | tr '\n' ' ')
echo "exported: $probed"
[ "$probed" = "rawvideoyuyv422 pcm_f32le " ] || { echo "FAIL: the export holds $probed, not the chosen types"; exit 1; }
echo "screenshots: $work/*.png"
