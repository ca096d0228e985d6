#!/usr/bin/env bash
# The menus of the real program on a virtual display: every menu of the bar and its
# sub-menus opened and kept as a screenshot; the Display menu's preview zoom, BPM grid and
# waveform items, the backup and font menu dialogs of the Settings menu, the script list of
# the Other menu and the preview's level meter dialog each do what they say, and what they
# set is in the settings file after the program ends.
# Usage: menus-test.sh <program> <fixture project> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 project=$2 work=$3
prepare_work Xvfb xdotool import convert

on_display program project work <<'STEPS'
close_menus() { xdotool key Escape Escape Escape; sleep 0.3; }
shot() { sleep 0.6; import -window root "$work/$1.png"; }
# Hovers a sub-menu entry of the open menu (its x and y), for its screenshot.
hover() { xdotool mousemove "$1" "$2"; shot "$3"; }
# Chooses an item of a sub-menu: the pointer goes along the entry row into the sub-menu,
# then down to the item.
choose_in_sub() { # <entry x> <entry y> <item x> <item y>
  xdotool mousemove "$1" "$2"; sleep 0.6
  xdotool mousemove "$3" "$2"; sleep 0.3
  xdotool mousemove "$3" "$4"; sleep 0.3
  xdotool click 1
}
# Opens a dialog from a menu item, screenshots it and cancels it.
dialog_from() { # <menu x> <item y> <name>
  open_menu "$1"
  xdotool mousemove "$(($1 + 80))" "$2" click 1
  dialog=$(await_dialog 50) || fail "$3 opened no dialog"
  shot "$3"
  keys "$dialog" Escape
  await_no_dialog
}

open_project "$work/home" "$project"
sleep 1

open_menu $file_x; shot menu-file; close_menus
open_menu $edit_x; shot menu-edit
hover 160 510 menu-edit-range; hover 160 532 menu-edit-select; hover 160 624 menu-edit-media; close_menus
open_menu $view_x; shot menu-view
hover 200 275 menu-view-explorer; hover 200 299 menu-view-zoom; hover 200 321 menu-view-layer
hover 200 501 menu-view-playback; close_menus
open_menu $settings_x; shot menu-settings; hover 230 343 menu-settings-plugins; close_menus
open_menu $other_x; shot menu-other; hover 260 79 menu-other-folders; hover 260 101 menu-other-web; close_menus

# Display: the preview at 200 %, the BPM grid on, the waveform off.
open_menu $view_x; choose_in_sub 200 299 400 453
open_menu $view_x; xdotool mousemove 200 345 click 1
await "set tempo grid enable=1"
open_menu $view_x; xdotool mousemove 200 411 click 1
await "set waveform enable=0"
shot after-display-items

# Settings: the backup dialog takes a new history length; the font menu dialog confirms
# its rows, which numbers them; the object menu dialog opens and is cancelled.
open_menu $settings_x; xdotool mousemove 240 187 click 1
dialog=$(await_dialog 50) || fail "the backup dialog did not open"
shot dialog-backup
xdotool mousemove 728 400 click 1 && xdotool key ctrl+a && xdotool type --delay 30 3
xdotool mousemove 838 435 click 1
await_no_dialog
# The font dialog: the first row's box ticked (its font offered in the font menus), OK.
open_menu $settings_x; xdotool mousemove 240 143 click 1
dialog=$(await_dialog 50) || fail "the font menu dialog did not open"
shot dialog-fonts
xdotool mousemove 313 60 click 1; sleep 0.3
xdotool mousemove 931 685 click 1
await_no_dialog
dialog_from $settings_x 55 dialog-effects
dialog_from $settings_x 275 dialog-display
dialog_from $other_x 55 dialog-scripts

# The preview's options: the level meter dialog takes a red threshold.
xdotool mousemove 700 300 click 3; sleep 0.8
choose_in_sub 800 516 600 560
dialog=$(await_dialog 50) || fail "the level meter dialog did not open"
shot dialog-level-meter
xdotool key ctrl+a && xdotool type --delay 30 -- -40
xdotool mousemove 837 391 click 1
await_no_dialog
quit
STEPS
ini="$work/home/config/vetrel2/vetrel2.ini"
expect() { # <section> <key=value>
  awk -v s="[$1]" -v kv="$2" '{ sub(/\r$/, "") } $0 == s { in_s = 1; next } /^\[/ { in_s = 0 } in_s && $0 == kv { found = 1 } END { exit !found }' "$ini" \
    || { echo "FAIL: [$1] $2 is not in the settings file"; exit 1; }
}
expect Window.preview DisplayZoom=200
expect Edit TempoGrid=1
expect Edit DisplayWaveform=0
expect Edit HistoryFileMax=3
expect Player LevelMeterThresholdRed=-40
awk '{ sub(/\r$/, "") } /^\[Font\./ { font = 1; next } /^\[/ { font = 0 } font && $0 == "hide=0" { found = 1 } END { exit !found }' "$ini" \
  || { echo "FAIL: no font is offered in the font menus after the font menu dialog"; exit 1; }
echo "screenshots: $work/*.png"
