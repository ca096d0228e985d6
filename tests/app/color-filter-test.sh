#!/usr/bin/env bash
# The real program on a virtual display, driven like a person drives it: the fixture's
# white figure is chosen on the timeline, 色調補正 is added from the setting pane's filter
# menu (its + button, group 色調整), its 明るさ is typed down to 20 and the preview
# darkens; undo brings the white figure back.
# Usage: color-filter-test.sh <program> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool import convert

on_display program fixture work <<'STEPS'
# The brightest grey of a patch inside the preview's figure, clear of the white guides
# (the chosen object's frame and centre handle) drawn over it.
preview_level() {
  import -window "$main" "$work/preview.png"
  convert "$work/preview.png" -crop 20x20+440+140 -colorspace Gray -format '%[fx:maxima]' info:
}
# Waits until the preview's figure is grey: there, but far from white.
await_dimmed() {
  local level
  for _ in $(seq 1 300); do
    level=$(preview_level)
    awk "BEGIN { exit !(${level:-0} > 0.1 && ${level:-0} < 0.5) }" && return 0
    sleep 0.1
  done
  fail "the preview's figure did not darken (brightest grey ${level:-none})"
}
# Opens a menu by a click and waits for its window in the box; tried again if the click
# landed while the window was busy.
click_for_menu() { # <x> <y> <min x> <max x> <min y> <max y>
  for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$main" "$1" "$2" click 1
    for _ in $(seq 1 20); do
      menu_window "$3" "$4" "$5" "$6" >/dev/null && return 0
      sleep 0.05
    done
    xdotool key Escape
  done
  fail "no menu opened at $1,$2"
}

make_home "$work/home"
cp "$fixture" "$work/home/fixture.vtp2"
open_project "$work/home" "$work/home/fixture.vtp2"
await_preview shown
# The figure's object on Layer1 shows its effects in the setting pane.
xdotool mousemove --window "$main" 125 434 click 1
sleep 0.5
# The pane's + button opens the filter menu; 色調整 is its first group, 色調補正 that
# group's first filter.
click_for_menu 1243 308 1000 1200 290 330
xdotool mousemove --window "$main" 1160 319
sleep 0.5
menu_window 900 1100 290 330 >/dev/null || { sleep 1; menu_window 900 1100 290 330 >/dev/null; } \
  || fail "the group 色調整 shows no filters"
import -window root "$work/filter-menu.png"
xdotool mousemove --window "$main" 1040 319 click 1
await "set effect [色調補正]"
# The new block is below the figure's: clicks on the pane's scroll bar under its thumb
# page down until the thumb reaches the bar's end (a click the window takes for its focus
# pages nothing).
thumb_at_end() {
  import -window "$main" "$work/pane.png"
  [ "$(convert "$work/pane.png" -format '%[fx:int(255*p{1268,455}.r)]' info:)" -gt 50 ]
}
for _ in $(seq 1 12); do
  thumb_at_end && break
  xdotool mousemove --window "$main" 1268 462 click 1
  sleep 0.5
done
thumb_at_end || fail "the setting pane does not scroll to its end"
# 明るさ is the block's first number: typed to 20, white becomes a dark grey.
xdotool mousemove --window "$main" 1189 345 click 1
sleep 0.3
xdotool key ctrl+a && xdotool type --delay 30 "20" && xdotool key Return
await_dimmed
import -window root "$work/dimmed.png"
# The figure's object takes the focus back from the number before the undo.
xdotool mousemove --window "$main" 125 434 click 1
sleep 0.3
press_until "$main" "Undo:" ctrl+z
await_preview shown
# The figure itself is white again, not only the guides over it.
for _ in $(seq 1 300); do
  awk "BEGIN { exit !($(preview_level) > 0.9) }" && break
  sleep 0.1
done
awk "BEGIN { exit !($(preview_level) > 0.9) }" || fail "undo did not bring the white figure back"
import -window root "$work/undone.png"
kill_program
STEPS
echo "screenshots: $work/filter-menu.png $work/dimmed.png $work/undone.png"
