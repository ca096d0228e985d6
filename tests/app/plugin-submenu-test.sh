#!/usr/bin/env bash
# A general plug-in whose edit-menu entries are "Tools\First" and "Tools\Second", in the
# real program on a virtual display: Edit > プラグイン holds a sub-menu "Tools" with the
# entries First and Second (kept as screenshots), and choosing Second there runs the
# plug-in's Second.
# Usage: plugin-submenu-test.sh <program> <plug-in> <project fixture> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 plugin=$2 fixture=$3 work=$4
prepare_work Xvfb xdotool import convert
cp "$fixture" "$work/project.vtp2"

on_display program work plugin <<'STEPS'
home="$work/home"; make_home "$home"
mkdir -p "$home/data/vetrel2/Plugin"
cp "$plugin" "$home/data/vetrel2/Plugin/tools.vtx2"
# Trusted before: no question at start-up.
printf '[tools.vtx2]\ntrust=1\n' > "$home/config/vetrel2/module.ini"
open_project "$home" "$work/project.vtp2"
await "register common plugin"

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

open_menu $edit_x
# プラグイン is the Edit menu's fifth row from its foot (a separator, 元に戻す, やり直し, a
# separator and キャッシュを破棄 follow it), at y 646 in the 1280 pixel wide window. The
# pointer rests on it until its sub-menu shows at the Edit menu's right.
xdotool mousemove 160 646
read -r plugins px py < <(await_menu_window 400 1280 600 680) || fail "プラグイン opens no sub-menu"
# Its first row is Tools, a sub-menu: resting on it shows First and Second at its right.
# Entries standing flat ("Tools\First") open nothing there.
xdotool mousemove $((px + 40)) $((py + 11))
read -r tools tx ty < <(await_menu_window $((px + 60)) 1280 $((py - 30)) $((py + 30))) \
  || { import -window root "$work/flat-entries.png"; fail "プラグイン has no sub-menu Tools"; }
shot_menu "$plugins" plugin-menu
shot_menu "$tools" tools-menu
# Along the first row into the sub-menu, then down to its second row, Second.
xdotool mousemove $((tx + 40)) $((ty + 11))
xdotool mousemove $((tx + 40)) $((ty + 33)) click 1
await "tools second ran at frame 0"
logged "tools first ran" 1 && fail "choosing Second ran First"
kill_program
STEPS
echo "screenshots: $work/plugin-menu.png $work/tools-menu.png"
