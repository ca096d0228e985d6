#!/usr/bin/env bash
# The scene list pane in the real program on a virtual display, on a project of sixty
# scenes: more buttons than the pane holds, so a scroll bar stands beside them. Wheel turns
# over the list bring the last scene's button into view; a click on it makes that scene the
# one being edited, which the saved project keeps.
# Usage: scene-list-scroll-test.sh <program> <fixture project> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool import convert

on_display program fixture work <<'STEPS'
home="$work/home"; make_home "$home"
# The scene list fills the left column (x 0 to 252, its buttons of 22 pixels from y 45 to
# 697); the bar runs along its right edge (x 232 to 252), its track between the arrows from
# y 65 to 677.
printf '[Window.scene.list]\nhide=0\n' >> "$home/config/vetrel2/vetrel2.ini"
cp "$fixture" "$work/scenes.vtp2"
open_project "$home" "$work/scenes.vtp2"
thumb="58,58,58"
await_pixel 242 70 "$thumb" "opening the project: the scroll bar's thumb"
import -window root "$work/opened.png"

# The wheel is turned, a notch at a time, until the last button's foot (its separator,
# y 695 and 696) sits at the list's foot. A notch moves two buttons, so the separators
# come there only when the list stops at its end.
separator="44,44,44"
xdotool mousemove 100 300
for _ in $(seq 1 "$(limit 60)"); do
  [ "$(pixel 100 695)" = "$separator" ] && break
  xdotool click 5
done
[ "$(pixel 100 695)" = "$separator" ] || fail "the wheel did not bring the last button to the list's foot"
await_pixel 242 674 "$thumb" "the wheel turned down over the list: the scroll bar's thumb"
import -window root "$work/scrolled.png"

# The last button sits at the pane's foot now.
xdotool mousemove 100 688 click 1
await "set current scnene [Scene 59](59)"
save_as "$work/saved.vtp2"
kill_program
STEPS
scene=$(tr -d '\r' < "$work/saved.vtp2" | sed -n 's/^display\.scene=//p' | head -1)
[ "$scene" = 59 ] || { echo "FAIL: the saved project shows scene ${scene:-none}, not the last one clicked"; exit 1; }
echo "screenshots: $work/opened.png $work/scrolled.png"
