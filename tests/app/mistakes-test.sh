#!/usr/bin/env bash
# A new user's mistakes in the real program on a virtual display, each leaving the open
# work as it was and saying why:
#  1. a file that is no project (random bytes) chosen in File > Open: a box with the
#     reason, and the open project stays, title and all;
#  2. Save as into a folder that does not exist: a box with the reason, and the title and
#     the recent list keep the project's own name;
#  3. the first key pressed after such a box, or after the file dialog of a Save as that
#     worked, is not lost (and that Save as does name the window after the new file);
#  4. a right-button drag on the preview opens the menu and its release chooses nothing
#     ("切り取り", the first item, stays undone);
#  5. a drag of the setting pane's scroll bar and the wheel over the pane scroll the
#     pane and leave the playhead alone;
#  6. a hover tip under the pointer lets a click through to what lies beneath it, and a
#     dialog that opens takes it away; so does the notice of a finished export.
# The boxes are kept as screenshots.
# Usage: mistakes-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert
head -c 4096 /dev/urandom > "$work/noise.vtp2"

on_display program work <<'STEPS'
title() { xdotool getwindowname "$main"; }
# Presses Space once and waits for one more log line with the text than there was: the
# log keeps the lines of the earlier presses.
space_once() { # <log text>
  local before
  before=$(grep -c -- "$1" "$log")
  xdotool key space
  timeout "$(limit 5)" bash -c "until [ \$(grep -c -- '$1' '$log') -gt $before ]; do sleep 0.1; done"
}
# Space starts playback at the first press and stops it at the next. The window takes the
# keys back once what came before it has gone; a key pressed before that goes to no window
# of the program's, for a person as well.
play_and_stop() { # <what the first press follows>
  for _ in $(seq 1 "$(limit 50)"); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
    sleep 0.1
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] || fail "the window did not take the keys back after $1"
  space_once "playback started" || fail "the first key after $1 was lost"
  space_once "playback stopped at frame" || fail "Space after $1 did not stop playback"
}
# Waits for the program's error box, keeps it as a screenshot, and closes it with Return.
error_box() { # <screenshot name>
  box=$(await_dialog) || fail "no error box for $1"
  sleep 0.5
  import -window root "$work/$1.png"
  keys "$box" Return
  await_no_dialog
}
open_fixture figure.vtp2
await_preview shown

# 1. Random bytes opened as a project.
press_for_dialog "$main" ctrl+o
type_path "$dialog" "$work/noise.vtp2"
await "load project file : $work/noise.vtp2"
error_box open-noise
[ "$(title)" = figure.vtp2 ] || fail "the title reads '$(title)' after the failed open"
await_preview shown

# 3. The first key after the box: one press, no retry.
play_and_stop "the box"

# 2. Save as into a folder that does not exist.
press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$work/no-such-folder/copy.vtp2"
await "save project file : $work/no-such-folder/copy.vtp2"
error_box save-as-nowhere
[ "$(title)" = figure.vtp2 ] || fail "the title reads '$(title)' after the failed save"

# The first key after the file dialog of a Save as that worked: one press, no retry.
press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$work/copy.vtp2"
await "save project file : $work/copy.vtp2"
await_no_dialog
play_and_stop "the file dialog"
[ "$(title)" = copy.vtp2 ] || fail "the title reads '$(title)' after the save as copy.vtp2"

# 4. A right-button drag on the preview's figure: the menu opens at the press with
# "切り取り" first, under the pointer; the release after the drag, on that item, must
# choose nothing.
xdotool mousemove 500 150 mousedown 3
right_menu=$(await_menu_window 480 520 130 170) || fail "the right-button press on the preview opened no menu"
for y in 170 190 180 162; do xdotool mousemove 510 "$y"; sleep 0.05; done
xdotool mouseup 3
sleep 0.5
import -window root "$work/right-drag.png"
menu_window 480 520 130 170 >/dev/null || fail "the menu did not stay open after the release"
xdotool key Escape Escape
await_window_gone "${right_menu%% *}" || fail "Escape did not close the preview's menu"
if grep -qF "cut object" "$log"; then fail "the release of a right-button drag ran 切り取り"; fi

# 5. The figure's setting pane: one click on its row of the object list (the first click
# after the menu closed) shows it; a drag of its scroll bar's thumb scrolls it down, the
# wheel over it scrolls it further, and neither moves the playhead.
crop() { import -window root -crop "$2" +repage "$work/$1.png"; }
differs() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" != 0 ]; }
# Takes the pane again until it differs from the earlier crop and then stays as it is
# for one more take: the program draws in its own time, later on a loaded machine, and a
# scroll still on its way must not count for the next step's.
pane_changes() { # <crop> <earlier crop>
  for _ in $(seq 1 "$(limit 50)"); do
    crop "$1" 220x170+1030+300
    if differs "$2" "$1"; then
      crop "$1-again" 220x170+1030+300
      differs "$1" "$1-again" || return 0
    fi
    sleep 0.1
  done
  return 1
}
crop pane-empty 220x170+1030+300
xdotool mousemove 1100 515 click 1
pane_changes pane-top pane-empty || fail "the first click after the menu closed was lost"
crop time-before 1024x20+0+364
xdotool mousemove 1268 320 mousedown 1
for y in 330 345 360 375; do xdotool mousemove 1268 "$y"; sleep 0.05; done
xdotool mouseup 1
pane_changes pane-dragged pane-top || fail "a drag of the setting pane's scroll bar did not scroll it"
xdotool mousemove 1080 420 click 5 click 5
pane_changes pane-wheeled pane-dragged || fail "the wheel over the setting pane did not scroll it"
crop time-after 1024x20+0+364
import -window root "$work/wheeled.png"
differs time-before time-after && fail "the wheel over the setting pane moved the playhead"

# 6. A tip left on screen takes no click: the hover tip of the object "円" shows under the
# pointer; the pointer jumps onto the tip (as a quick hand does, with no move over the
# timeline first) and a right click there opens the timeline's menu beneath it.
# A menu window other than the tip whose top-left corner lies in the box (menu_window
# gives the first it finds, which may be the tip, still shown); its id is printed.
menu_besides() { # <tip id> <min x> <max x> <min y> <max y>
  local w geometry
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$w" != "$1" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = vetrel2 ] || continue
    geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | grep Position)
    [[ "$geometry" =~ Position:\ ([0-9]+),([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -ge "$2" ] \
      && [ "${BASH_REMATCH[1]}" -le "$3" ] && [ "${BASH_REMATCH[2]}" -ge "$4" ] && [ "${BASH_REMATCH[2]}" -le "$5" ] \
      && echo "$w" && return 0
  done
  return 1
}
# Waits for the menu that a right click on the tip (tip, tip_x, tip_y) opened beneath it,
# and prints its id.
menu_beside_tip() {
  for _ in $(seq 1 "$(limit 30)"); do
    menu_besides "${tip%% *}" $((tip_x - 10)) $((tip_x + 30)) $((tip_y - 10)) $((tip_y + 30)) && return 0
    sleep 0.1
  done
  return 1
}
# A dialog opened by a key while the tip shows takes it away first.
hover_tip() {
  xdotool mousemove 120 440 sleep 0.2 mousemove 127 435
  tip=
  for _ in $(seq 1 "$(limit 50)"); do
    tip=$(menu_window 100 160 445 470) && return 0
    sleep 0.1
  done
  fail "the object's hover tip did not show"
}
hover_tip
press_for_dialog "$main" ctrl+o
await_window_gone "${tip%% *}" || fail "the hover tip stays on top of the file dialog"
import -window root "$work/tip-dialog.png"
keys "$dialog" Escape
await_no_dialog
hover_tip
read -r _ tip_x tip_y <<<"$tip"
xdotool mousemove $((tip_x + 6)) $((tip_y + 6))
sleep 0.3
xdotool click 3
menu=$(menu_beside_tip)
import -window root "$work/tip-click.png"
[ -n "$menu" ] || fail "a right click on the hover tip did not reach the timeline beneath it"
xdotool key Escape
await_window_gone "$menu" || fail "Escape did not close the timeline's menu"

# 7. The notice of a finished export shows under the pointer (there is no notification
# area here) once the window takes input again: a right click on it opens the preview's
# menu beneath it.
xdotool windowfocus --sync "$main" 2>/dev/null || true
choose_in_file_menu dialog_shown Down Down Down Down Down Down Down Down Right Return
type_path "$dialog" "$work/export.avi"
await "export file complete"
tip=$(await_menu_window 0 80 20 60) || fail "the notice of the finished export did not show"
import -window root "$work/export-notice.png"
read -r _ tip_x tip_y <<<"$tip"
xdotool mousemove $((tip_x + 6)) $((tip_y + 6)) click 3
menu=$(menu_beside_tip)
import -window root "$work/notice-click.png"
[ -n "$menu" ] || fail "a right click on the export's notice did not reach the preview beneath it"
xdotool key Escape
await_window_gone "$menu" || fail "Escape did not close the preview's menu"
# The first key after the export and its menu: one press, no retry.
play_and_stop "the export"

quit
if grep -qF "no-such-folder" "$work/home/config/vetrel2/history.ini"; then
  fail "the recent list names the file that was never written"
fi
STEPS
echo "screenshots: $work/open-noise.png $work/save-as-nowhere.png $work/right-drag.png"
