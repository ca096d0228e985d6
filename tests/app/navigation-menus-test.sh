#!/usr/bin/env bash
# The navigation bars in the real program on a virtual display: the preview's seek bar
# follows a press and its drag, a picture zoomed by the zoom button scrolls by its scroll
# bar, and the playback menus of the two bars:
# a right click on the preview's bar and one on the scene preview's bar each open the
# menu (kept as screenshots), and its 指定時間に移動 moves that bar's frame, the edit
# cursor for the preview and the scene preview's own frame for the other, which the saved
# project keeps. The menu of an English desktop is kept as a screenshot too.
# Usage: navigation-menus-test.sh <program> <project fixture> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool import convert compare
cp "$fixture" "$work/project.vtp2"

on_display program work <<'STEPS'
home="$work/home"; make_home "$home"
# The scene preview is shown in the left column, the media explorer hidden.
printf '[Window.scene.preview]\nhide=0\n' >> "$home/config/vetrel2/vetrel2.ini"
project="$work/project.vtp2"
open_project "$home" "$project"

# Keeps the screen once the menu window shows more than its background.
shot_menu() { # <menu window> <name>
  for _ in $(seq 1 "$(limit 30)"); do
    import -window root "$work/$2.png"
    import -window "$1" "$work/menu.png" 2>/dev/null
    [ "$(convert "$work/menu.png" -format '%k' info: 2>/dev/null || echo 0)" -gt 2 ] && return 0
    sleep 0.1
  done
  fail "the menu for $2 shows nothing"
}
# The menu's rows below its top: 再生, 一時停止, 停止, a separator, 再生バッファの最大まで
# 取得して再生, a separator, then 指定時間に移動 in the middle of its row here.
time_row=103
# A right click on a bar at the point opens its menu there; its 指定時間に移動 asks a time,
# answered in seconds, and OK.
move_by_bar_menu() { # <x> <y> <name> <seconds>
  local menu mx my dialog size
  xdotool mousemove "$1" "$2" click 3
  read -r menu mx my < <(await_menu_window $(($1 - 2)) $(($1 + 2)) $(($2 - 200)) $(($2 + 2))) \
    || fail "a right click on the $3 opens no menu"
  shot_menu "$menu" "$3-menu"
  xdotool mousemove $((mx + 40)) $((my + time_row)) click 1
  dialog=$(await_dialog 50) || fail "指定時間に移動 of the $3 opens no dialog"
  [ "$(xdotool getwindowname "$dialog")" = 指定時間に移動 ] || fail "the $3 menu opened $(xdotool getwindowname "$dialog")"
  # The seconds field has the focus; the frames field follows it.
  xdotool key ctrl+a && xdotool type --delay 30 "$4"
  import -window root "$work/$3-dialog.png"
  # OK at the dialog's lower right.
  size=$(xdotool getwindowgeometry "$dialog" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  read -r width height <<< "$size"
  xdotool mousemove --window "$dialog" $((width - 59)) $((height - 24)) click 1
  await_no_dialog
}

# The preview's bar, on its seek bar: the cursor to 1.5 s, frame 45 at 30 frames a second.
move_by_bar_menu 600 374 preview-bar 1.5
# The scene preview's bar, on its time counter: its own frame to 0.5 s, frame 15.
move_by_bar_menu 50 680 scene-bar 0.5
import -window root "$work/moved.png"
press_until "$main" "save project file" ctrl+s
saved() { timeout "$(limit 10)" bash -c "until tr -d '\\r' < '$project' | grep -qx '$1'; do sleep 0.1; done"; }
saved cursor.frame=45 || fail "the preview bar's menu did not move the cursor to frame 45: $(grep -a '^cursor.frame' "$project")"
saved preview.frame=15 || fail "the scene bar's menu did not move its frame to 15: $(grep -a '^preview.frame' "$project")"

# The preview's seek bar: a press near its left end takes the cursor to the first frame, and
# the same drag past its right end, over the buttons, to the last.
xdotool mousemove 366 374 mousedown 1
sleep 0.3
saved_after_save() { press_until "$main" "save project file" ctrl+s; saved "$1"; }
xdotool mousemove 600 374 && sleep 0.1 && xdotool mousemove 900 374 && sleep 0.3
import -window root "$work/seek-dragged.png"
xdotool mouseup 1
saved_after_save cursor.frame=59 || fail "the seek bar's drag did not take the cursor to frame 59: $(grep -a '^cursor.frame' "$project")"

# Zoomed past its view by a drag up on the zoom button, the picture gets scroll bars; holding
# the horizontal bar's right arrow scrolls it.
xdotool mousemove 1060 374 mousedown 1 && sleep 0.3 && xdotool mousemove 1060 300 && sleep 0.3 && xdotool mouseup 1
sleep 0.5
import -window root -crop 760x300+260+30 "$work/zoomed.png"
xdotool mousemove 1019 346 mousedown 1 && sleep 1.5 && xdotool mouseup 1
sleep 0.5
import -window root "$work/scrolled-whole.png"
import -window root -crop 760x300+260+30 "$work/scrolled.png"
changed=$(compare -metric AE "$work/zoomed.png" "$work/scrolled.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -gt 1000 ] || fail "the scroll bar's arrow did not scroll the zoomed picture ($changed pixels changed)"
kill_program

# On an English desktop the menu speaks English.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
desktop_language=""
open_project "$home" "$project"
xdotool mousemove 600 374 click 3
read -r menu _ < <(await_menu_window 598 602 174 376) || fail "a right click on the bar of the English preview opens no menu"
shot_menu "$menu" preview-bar-menu-english
kill_program
STEPS
echo "screenshots: $work/preview-bar-menu.png $work/scene-bar-menu.png $work/moved.png $work/seek-dragged.png $work/scrolled-whole.png $work/preview-bar-menu-english.png"
