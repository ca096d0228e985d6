#!/usr/bin/env bash
# A general plug-in in the real program on a virtual display: the example plug-in docks
# its own X window as a pane (seen in a screenshot), its edit-menu entry (given a key)
# makes a figure object in one undo step, its count is saved with the project and is
# still there after the project is opened again.
# Usage: plugin-pane-test.sh <program> <example plug-in> <project fixture> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 plugin=$2 fixture=$3 work=$4
prepare_work Xvfb xdotool import convert
cp "$fixture" "$work/project.vtp2"

on_display program work plugin <<'STEPS'
home="$work/home"; make_home "$home"
mkdir -p "$home/data/vetrel2/Plugin"
cp "$plugin" "$home/data/vetrel2/Plugin/example_general.vtx2"
# Trusted before: no question at start-up. The entry gets Ctrl+Shift+F.
printf '[example_general.vtx2]\ntrust=1\n' > "$home/config/vetrel2/module.ini"
printf '[shortcut.0]\nname=編集:Create figure (EXAMPLE)\ncode=%d\n' $((0x46 + 0x4000 + 0x2000)) \
  > "$home/config/vetrel2/keyboard.ini"
project="$work/project.vtp2"

# Pixels of the plug-in's own panel colour in a screenshot.
panel_pixels() {
  convert "$1" -fuzz 3% -fill white -opaque '#D8E8F0' -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:
}
count_in_project() { grep -c -- "$1" "$project" || true; }

start "$home" "$project"
await_window "project.vtp2"
await "register common plugin"
await "register window client [Example pane]"
await "load project"
# The plug-in draws its window on its own thread once the display shows it.
for _ in $(seq 1 50); do
  import -window root "$work/plugin-pane.png"
  [ "$(panel_pixels "$work/plugin-pane.png")" -gt 2000 ] && break
  sleep 0.2
done
[ "$(panel_pixels "$work/plugin-pane.png")" -gt 2000 ] || fail "the plug-in's window is not shown in its pane"

# The entry makes one object named by the plug-in; the save writes its count.
press_until "$main" "figure created" ctrl+shift+f
press_until "$main" "save project file" ctrl+s
sleep 0.5
grep -q '^name=example' "$project" || fail "no object made by the plug-in in the saved project"
grep -q '^plugin.name=example_general' "$project" || fail "no parameters of the plug-in in the saved project"
grep -q '^created=1' "$project" || fail "the plug-in's count is not 1"
grep -q '^saved by=example' "$project" || fail "the plug-in's save handler did not run"
import -window root "$work/plugin-object.png"

# One undo step takes the object away again.
press_until "$main" "Undo:" ctrl+z
keys "$main" ctrl+s
sleep 1
[ "$(count_in_project '^name=example')" -eq 0 ] || fail "undo left the plug-in's object"
kill_program

# Opened again: the count goes on from the saved one.
start "$home" "$project"
await_window "project.vtp2"
await "load project"
press_until "$main" "figure created" ctrl+shift+f
press_until "$main" "save project file" ctrl+s
sleep 0.5
grep -q '^created=2' "$project" || fail "the plug-in's count did not survive the reopening"
kill_program
STEPS
echo "screenshots: $work/plugin-pane.png $work/plugin-object.png"
