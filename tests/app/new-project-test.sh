#!/usr/bin/env bash
# A video made from nothing in the real program on a virtual display, as a new user
# makes it: started without a project, File > new project at 1280x720 and 30 fps, a
# text object added from the timeline's menu and "Hello" typed into the text pane, an
# image object added, the project saved and exported as AVI. The saved project opens
# again equal to itself, ffprobe reads the AVI and one of its frames shows the text.
# Usage: new-project-test.sh <program> <project_check> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 checker=$2 work=$3
prepare_work Xvfb xdotool import convert ffprobe ffmpeg

on_display program work <<'STEPS'
shot() { import -window root "$work/$1.png"; }
any_menu_shown() { menu_window 0 4000 0 4000 >/dev/null; }
# Opens the timeline's menu with a right click at x, y of the main window.
timeline_menu() { # <x> <y>
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$main" "$1" "$2" click 3
    for _ in $(seq 1 20); do
      any_menu_shown && return 0
      sleep 0.05
    done
  done
  fail "the timeline's menu does not open"
}
# Adds an object from the timeline's menu > メディアオブジェクトを追加, the entry reached by
# that many Down keys, and waits for it.
add_object() { # <x> <y> <downs> <log text>
  local x=$1 y=$2 downs=$3 text=$4
  for _ in 1 2 3; do
    timeline_menu "$x" "$y"
    xdotool key --delay 60 Down Right $(printf 'Down %.0s' $(seq 1 "$downs")) Return
    logged "$text" 5 && return 0
    xdotool key Escape Escape Escape
  done
  fail "no object was added ($text)"
}

home="$work/home"

# Run 1: a new project from nothing.
start "$home"
await_window "Vetrel Lumeda2"
shot 01-started
choose_in_file_menu dialog_shown Down Return
# The first box (the width) has the focus; Tab walks the boxes in order: width, height,
# frame rate, sampling rate, colour, OK.
keys "$dialog" ctrl+a 1 2 8 0 Tab ctrl+a 7 2 0 Tab ctrl+a 3 0
shot 02-new-project-dialog
keys "$dialog" Tab Tab Tab space
await "create project file"
await_no_dialog
shot 03-new-project
# A text object at the start of the first layer, from the timeline's menu.
add_object 100 432 4 "create object [テキスト]"
# Edit > メディア操作 > テキストを編集 opens the text pane with the focus in it: from the
# menu's end, Up passes キャッシュを破棄, 元に戻す (やり直し is greyed) to メディア操作, whose
# last item it is.
open_menu $edit_x
xdotool key --delay 80 Up Up Up Right Up Return
sleep 1
xdotool type --delay 100 "Hello"
sleep 1
shot 04-text-typed
# An image object on the second layer.
add_object 100 458 1 "create object [画像ファイル]"
shot 05-image-object
# The new project has no file yet: saving asks for one.
press_for_dialog "$main" ctrl+s
type_path "$dialog" "$work/made.vtp2"
await "save project file : $work/made.vtp2"
await_no_dialog
export_avi "$work/made.avi"
shot 06-exported
quit

# Run 2: the saved project opens again and is saved under another name.
open_project "$home" "$work/made.vtp2"
shot 07-reopened
save_as "$work/again.vtp2"
quit
STEPS

project="$work/made.vtp2"
for line in video.width=1280 video.height=720 video.rate=30 video.scale=1; do
  expect_line "$project" "^$line" "the saved project lacks $line"
done
expect_line "$project" "Hello" "the typed text is not in the saved project"
summary=$("$checker" "$project" "$work/again.vtp2") || { echo "FAIL: the reopened project differs: $summary"; exit 1; }
echo "$summary"
[[ "$summary" == *"scene 0: 2 objects"* ]] || { echo "FAIL: the project does not hold the text and the image"; exit 1; }

video=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate -of csv=p=0 "$work/made.avi")
[ "$video" = "1280,720,30/1" ] || { echo "FAIL: the export is $video, not 1280x720 at 30 fps"; exit 1; }
ffmpeg -v error -i "$work/made.avi" -vf "select=eq(n\,10)" -frames:v 1 "$work/frame.png" || { echo "FAIL: no frame 10"; exit 1; }
# White text in the middle of a black frame: bright pixels there, none at the edges.
middle=$(convert "$work/frame.png" -crop 400x120+440+300 -colorspace Gray -format '%[fx:maxima]' info:)
edge=$(convert "$work/frame.png" -crop 200x100+0+0 -colorspace Gray -format '%[fx:maxima]' info:)
awk "BEGIN { exit !($middle > 0.9 && $edge < 0.1) }" || { echo "FAIL: frame 10 does not show the text (middle $middle, edge $edge)"; exit 1; }
echo "screenshots: $work/*.png"
