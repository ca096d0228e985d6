#!/usr/bin/env bash
# The layer setting pane's padlock in the real program on a virtual display. The pane,
# closed by its title bar's ×, is opened again from the menu of the layer Backdrop's
# header (レイヤーを設定) and names that layer; a click on the padlock at the right of its
# title bar closes the padlock and locks Backdrop, as the saved project shows. One undo
# opens the padlock again, and the project saved then has no lock. The timeline's header of
# a locked layer shows a padlock at its right end, and loses it with the undo.
# Usage: layer-padlock-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert compare

on_display program work <<'STEPS'
open_fixture layers.vtp2
await_pixel 315 190 "255,255,255" "opening the project: Alpha"

# The pane is docked at the top of the right column, its title bar from y 23 to 42: the
# padlock at x 1250, the × at x 1268. Its crops are taken with the pointer away from the
# bar, which would light the buttons and show their tips.
padlock() { # <name>: the padlock kept as <name>.png
  xdotool mousemove 600 600
  import -window "$main" -crop 20x20+1240+23 +repage "$work/$1.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
# Waits until the padlock looks as the crop does (or, with "not", until it no longer does).
padlock_is() { # [not] <crop name>
  local want=0
  [ "$1" = not ] && { want=1; shift; }
  for _ in $(seq 1 "$(limit 30)"); do
    padlock padlock-now
    if same padlock-now "$1"; then [ $want = 0 ] && return 0; else [ $want = 1 ] && return 0; fi
    sleep 0.1
  done
  return 1
}
await_padlock() { # [not] <crop name> <what is wrong otherwise>
  padlock_is "${@:1:$#-1}" && return 0
  import -window root "$work/padlock-failure.png"
  fail "${!#}"
}
# Clicks at the point until the padlock looks as asked: a click that lands while the window
# is taking its focus back does nothing, and a person clicks again.
click_until() { # <x> <y> [not] <crop name> <what is wrong otherwise>
  local x=$1 y=$2; shift 2
  for _ in 1 2 3; do
    xdotool mousemove "$x" "$y" sleep 0.3 click 1
    padlock_is "${@:1:$#-1}" && return 0
  done
  import -window root "$work/padlock-failure.png"
  fail "${!#}"
}
# The right end of Backdrop's header in the timeline (the second row, y 446 to 471), where a
# locked layer shows its padlock.
header() { # <name>
  xdotool mousemove 600 600
  import -window "$main" -crop 24x24+70+447 +repage "$work/$1.png"
}
await_header() { # same|other <crop name> <what is wrong otherwise>
  for _ in $(seq 1 "$(limit 30)"); do
    header header-now
    if same header-now "$2"; then [ "$1" = same ] && return 0; else [ "$1" = other ] && return 0; fi
    sleep 0.1
  done
  fail "$3"
}
padlock open
import -window root "$work/opened.png"

# The ×: the pane goes, the setting pane below takes its place.
click_until 1268 32 not open "the × did not close the layer setting pane"
import -window root "$work/pane-closed.png"
# The header of Backdrop, the second layer; its menu opens at the pointer, and its third
# row is レイヤーを設定.
menu=
for _ in 1 2 3; do
  xdotool mousemove 30 458 sleep 0.2 click 3
  read -r menu mx my < <(await_menu_window 28 32 456 460) && break
done
[ -n "$menu" ] || fail "a right click on Backdrop's header opened no menu"
import -window root "$work/layer-menu.png"
xdotool mousemove $((mx + 70)) $((my + 54)) click 1
await_window_gone "$menu" || fail "the layer menu stays open"
await_padlock open "レイヤーを設定 did not open the layer setting pane"
import -window root "$work/pane-opened.png"
header header-unlocked

click_until 1250 32 not open "a click on the padlock did not close it"
# Resting on the padlock shows its tip below it, kept on the screen's right.
xdotool mousemove 1250 32
await_menu_window 1100 1280 40 70 >/dev/null || fail "the padlock shows no tip"
import -window root "$work/padlock-tip.png"
padlock closed
await_header other header-unlocked "the header of the locked Backdrop shows no padlock"
import -window root "$work/locked.png"
save_as "$work/locked.vtp2"

# Undo, pressed again if the key was lost (the lock is the only step to undo).
for _ in 1 2 3; do
  keys "$main" ctrl+z
  padlock_is open && break
done
await_padlock open "undo did not open the padlock again"
await_header same header-unlocked "the header of Backdrop keeps a padlock after the undo"
import -window root "$work/undone.png"
save_as "$work/undone.vtp2"
quit
STEPS
# The layer's own section: the lines from its header to the next section.
layer_section() { # <project> <slot>
  tr -d '\r' < "$1" | awk -v slot="layer=$2" '
    /^\[/ { if (match_) print block; block = $0; match_ = 0; next }
    { block = block "\n" $0; if ($0 == slot && block ~ /^\[layer\./) match_ = 1 }
    END { if (match_) print block }'
}
locked=$(layer_section "$work/locked.vtp2" 1)
grep -qx 'lock=1' <<<"$locked" || { echo "FAIL: the saved Backdrop is not locked: ${locked:-no section}"; exit 1; }
undone=$(layer_section "$work/undone.vtp2" 1)
grep -qx 'name=Backdrop' <<<"$undone" || { echo "FAIL: the layer Backdrop was not saved after the undo"; exit 1; }
! grep -q '^lock=' <<<"$undone" || { echo "FAIL: the undo left Backdrop locked: $undone"; exit 1; }
echo "screenshots: $work/layer-menu.png $work/pane-opened.png $work/padlock-tip.png $work/locked.png $work/undone.png"
