#!/usr/bin/env bash
# The text fields' right-click menu in the real program on a virtual display: in the
# setting pane's text row, "すべてを選択" then "コピー" take the text to the clipboard and
# "貼り付け" puts it after itself; in the text pane the same menu pastes it again, and
# "すべてを選択" and "切り取り" empty the text; a text typed there then shows in the row,
# which goes on from it. The saved project holds each result.
# Usage: text-menu-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert

on_display program work <<'STEPS'
make_home "$work/home"
open_fixture text.vtp2
# Right-clicks at the point until a menu shows at it (a click while the window is still
# taking the focus is lost, as a person's is), keeps a screenshot of it, checks how many
# entries it has and clicks one of them, counted from 0 at the top.
menu_entry() { # <x> <y> <entry> <screenshot> <entries>
  local found= id left top height entries
  for _ in 1 2 3 4; do
    xdotool mousemove "$1" "$2" click 3
    found=$(await_menu_window $(($1 - 200)) $(($1 + 10)) $(($2 - 150)) $(($2 + 10))) && break
  done
  [ -n "$found" ] || fail "a right click at $1,$2 opened no menu"
  read -r id left top <<< "$found"
  import -window root "$work/$4.png"
  height=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  # Each entry is some 22 pixels high.
  entries=$(((height + 11) / 22))
  [ "$entries" = "$5" ] || fail "the menu at $1,$2 has $entries entries, not $5"
  xdotool mousemove $((left + 40)) $((top + height * (2 * $3 + 1) / (2 * entries))) click 1
  for _ in $(seq 1 "$(limit 30)"); do
    menu_window $((left - 1)) $((left + 1)) $((top - 1)) $((top + 1)) >/dev/null || return 0
    sleep 0.1
  done
  fail "the menu at $1,$2 stays open"
}
# Saved through the File menu (a text field keeps the keys while it has the focus).
saves=0
saved_again() {
  for _ in $(seq 1 "$(limit 20)"); do
    [ "$(grep -c "save project file : $work/text.vtp2" "$log")" -ge "$saves" ] && return 0
    sleep 0.1
  done
  return 1
}
save_and_expect() { # <text>
  saves=$((saves + 1))
  choose_in_file_menu saved_again Down Down Down Down Down Down Return
  tr -d '\r' < "$work/text.vtp2" | grep -qx "テキスト=$1" \
    || fail "the saved text is $(grep -a '^テキスト=' "$work/text.vtp2"), not '$1'"
}

# The text object focused with a click on its bar (again when the click only gave the
# window the focus): the setting pane shows its block's heading.
block_shown() {
  import -window root "$work/shown.png"
  local level
  level=$(convert "$work/shown.png" -crop 200x14+1040+334 -colorspace Gray -format '%[fx:maxima]' info:)
  awk "BEGIN { exit !(${level:-0} > 0.5) }"
}
# Clicks until the pixel, on the frame of a text field, turns to the focus colour.
focus_field() { # <x> <y> <frame x> <what>
  for _ in 1 2 3 4; do
    xdotool mousemove "$1" "$2" click 1
    for _ in $(seq 1 "$(limit 20)"); do
      [ "$(pixel "$3" "$2" root)" = "74,144,217" ] && return 0
      sleep 0.1
    done
  done
  fail "$4 did not take the focus"
}
for _ in 1 2 3 4; do
  xdotool mousemove --window "$main" 200 432 click 1
  for _ in $(seq 1 "$(limit 20)"); do
    block_shown && break 2
    sleep 0.1
  done
done
block_shown || fail "the setting pane shows no block for the text object"
# The pane turned to its foot (more turns than it needs), where the text row's field
# shows below the pane's top strip. A click in it gives it the focus and puts the caret
# after the text.
xdotool mousemove 1100 420 click --repeat 30 --delay 30 5
focus_field 1200 360 1032 "the setting pane's text row"
import -window root "$work/row-focused.png"
# Without a selection the menu offers 貼り付け and すべてを選択; with one 切り取り, コピー,
# 貼り付け and 削除.
menu_entry 1200 360 1 row-menu 2
menu_entry 1200 360 1 row-menu-selected 4
# A click after the text drops the selection; 貼り付け pastes the copy there.
xdotool mousemove 1200 360 click 1
menu_entry 1200 360 0 row-paste 2
save_and_expect AgAg

# Ctrl+E on the timeline opens the text pane at its right; a click in its field puts the
# caret after the text. Its menu pastes the copy once more, then selects the text and
# cuts it.
pane_frame() { case "$(pixel 651 550 root)" in 74,144,217 | 80,80,80) return 0 ;; esac; return 1; }
for _ in 1 2 3 4; do
  # A click on the object's bar takes the keys away from the row's field.
  xdotool mousemove --window "$main" 200 432 click 1
  keys "$main" ctrl+e
  for _ in $(seq 1 "$(limit 20)"); do
    pane_frame && break 2
    sleep 0.1
  done
done
pane_frame || fail "Ctrl+E did not open the text pane"
focus_field 800 550 651 "the text pane"
menu_entry 800 550 0 pane-menu 2
save_and_expect AgAgAg
menu_entry 800 550 1 pane-select 2
menu_entry 800 550 0 pane-menu-selected 4
save_and_expect ""
import -window root "$work/pane-cut-done.png"
# What is typed in the text pane shows in the setting pane's row, whose next edit goes on
# from it.
xdotool type --delay 30 Hi
focus_field 1200 360 1032 "the setting pane's text row"
xdotool key End && xdotool type !
save_and_expect "Hi!"
kill_program
STEPS
echo "screenshots: $work/row-menu.png $work/row-menu-selected.png $work/pane-menu.png $work/pane-menu-selected.png" \
  "$work/pane-cut-done.png"
