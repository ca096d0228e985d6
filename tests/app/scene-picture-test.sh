#!/usr/bin/env bash
# Another scene taken as a picture and as a mask in the real program on a virtual display.
# In the scene Root, the white figure at the left carries an image composite with no
# picture, the one at the right a mask of the default figure; the other scene, Red, is a
# red figure filling its frame. For each, the name button of the source row opens the menu,
# whose シーン sub-menu lists Red; choosing it paints the left figure red, and cuts the right
# one down to the band of a 16:9 picture that is the mask's size wide (grey: a mask keeps
# by its picture's brightness). Opened again, the sub-menu marks Red. The saved project
# names the scene in both rows.
# Usage: scene-picture-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert compare

on_display program work <<'STEPS'
open_fixture scene-picture.vtp2
# The preview of the 320x180 scene: the left figure's centre at x 352, the right one's at
# 648, both at y 190 and 92 pixels wide each way.
await_pixel 352 190 "255,255,255" "opening the project: the left figure"
backdrop=$(pixel 500 60)

# Keeps the screen and the menu once the menu window shows more than its background.
shot_menu() { # <menu window> <name>
  for _ in $(seq 1 "$(limit 30)"); do
    import -window root "$work/$2.png"
    import -window "$1" "$work/$2-menu.png" 2>/dev/null
    [ "$(convert "$work/$2-menu.png" -format '%k' info: 2>/dev/null || echo 0)" -gt 2 ] && return 0
    sleep 0.1
  done
  fail "the menu for $2 shows nothing"
}
# The click on the row's name button opens the menu with its top-left corner at the pointer
# (tried again if the click only gave the window its focus back); the pointer resting on
# its row シーン, below a separator, opens the sub-menu at the menu's left, as the screen
# ends on its right. Leaves the sub-menu's window in scenes and its corner in sx, sy.
open_scene_menu() { # <name button x> <y> <シーン's offset below the menu's top>
  local menu=
  for _ in 1 2 3; do
    xdotool mousemove "$1" "$2" click 1
    read -r menu _ < <(await_menu_window $(($1 - 2)) $(($1 + 2)) $(($2 - 2)) $(($2 + 2))) && break
  done
  [ -n "$menu" ] || fail "the source row's name opens no menu"
  xdotool mousemove $(($1 + 40)) $(($2 + $3))
  read -r scenes sx sy < <(await_menu_window 0 $(($1 - 20)) $(($2 + 20)) $(($2 + 70))) \
    || fail "シーン of the source row's menu opens no sub-menu"
}

# Each object: its object list row, its source row's name button (the setting pane
# scrolled to its end), the offset of シーン in that row's menu (under 画像ファイルから選択
# and 動画ファイルから選択 for a picture, under ファイルから選択 for a mask), and a point
# of the figure with its colour before and after: inside the left figure, clear of the
# anchors drawn on the focused object; at the right figure's top, above the band.
while read -r name row button_x button_y offset x y before after <&3; do
  [ "$after" = backdrop ] && after=$backdrop
  await_pixel "$x" "$y" "$before" "the $name figure before"
  focus_object "$row" 20
  import -window root "$work/$name-row.png"
  open_scene_menu "$button_x" "$button_y" "$offset"
  shot_menu "$scenes" "$name-scenes"
  # Red, the one other scene, is the sub-menu's only row: reached along the row of シーン,
  # and clicked again while the sub-menu stays (a click can be lost as a person's can).
  xdotool mousemove $((sx + 60)) $((sy + 11))
  for _ in 1 2 3; do
    sleep 0.3
    xdotool click 1
    await_window_gone "$scenes" && break
  done
  await_window_gone "$scenes" || fail "the $name scene sub-menu stays open after the choice"
  await_pixel "$x" "$y" "$after" "Red chosen for the $name: the figure"
  import -window root "$work/$name-chosen.png"
  # The sub-menu opened again marks the scene the row holds.
  open_scene_menu "$button_x" "$button_y" "$offset"
  shot_menu "$scenes" "$name-scenes-marked"
  [ "$(compare -metric AE "$work/$name-scenes-menu.png" "$work/$name-scenes-marked-menu.png" null: 2>&1 | cut -d' ' -f1)" != 0 ] \
    || fail "the $name scene sub-menu does not mark the chosen scene"
  xdotool key Escape Escape
  await_window_gone "$scenes" || fail "Escape did not close the $name scene sub-menu"
done 3<<'OBJECTS'
picture 515 1065 404 57 310 150 255,255,255 255,0,0
mask 537 1060 404 35 648 120 255,255,255 backdrop
OBJECTS

save_as "$work/saved.vtp2"
quit
STEPS
saved="$work/saved.vtp2"
expect_line "$saved" '^画像=Red' "the saved image composite does not name the scene Red"
expect_line "$saved" '^マスクの種類=Red' "the saved mask does not name the scene Red"
echo "screenshots: $work/picture-scenes.png $work/picture-chosen.png $work/mask-scenes.png $work/mask-chosen.png" \
  "$work/mask-scenes-marked.png"
