#!/usr/bin/env bash
# The timeline's zoom gauge in the real program on a virtual display: it lights one
# segment per step of the zoom table up to the scene's zoom, and follows every change of
# the zoom: wheel turns over the gauge, a click on it and Ctrl+wheel over the objects. The
# zoom the saved project holds is the one the gauge showed last.
# Usage: zoom-gauge-test.sh <program> <fixture project> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool import convert

on_display program fixture work <<'STEPS'
cp "$fixture" "$work/zoom.vtp2"
open_project "$work/home" "$work/zoom.vtp2"
# The gauge sits at the foot of the timeline's layer header column (x 0 to 96, y 678 to
# 694 of the 1280x800 screen); its segments are 2 pixels wide with a gap of one.
gauge_y=686
# The lit segments: runs of the style's lit colours (ZoomGauge, and ZoomGaugeHover under
# the pointer) along a row through the gauge.
lit_segments() {
  import -window root "$work/gauge-row.png"
  convert "$work/gauge-row.png" -crop 100x1+0+$gauge_y -depth 8 txt:- \
    | awk '/#4A90D9|#6AA8E8/ { if (!on) runs++; on = 1; next } { on = 0 } END { print runs + 0 }'
}
await_lit() { # <segments> <what changed the zoom>
  local lit
  for _ in $(seq 1 "$(limit 100)"); do
    lit=$(lit_segments)
    [ "$lit" = "$1" ] && return 0
    sleep 0.1
  done
  fail "after $2 the gauge lights $lit segments, not $1"
}
gauge_shot() {
  import -window root "$work/shot.png" && convert "$work/shot.png" -crop 100x24+0+674 +repage -scale 800% "$work/gauge-$1.png"
}

# The scene's zoom of 10000 pixels per 10000 frames is the table's twentieth entry.
await_lit 19 "opening the project"
gauge_shot opened
import -window root "$work/opened.png"
# The wheel steps along the table: 15000, then down past 10000 to 7500. It is turned once
# the gauge shows its tip, as a person's hand rests on it first.
xdotool mousemove 50 $gauge_y
await_menu_window 0 200 690 760 >/dev/null || fail "the gauge shows no tip under the pointer"
xdotool click 4
await_lit 20 "a wheel step up"
gauge_shot wheel-up
xdotool click 5 && await_lit 19 "a wheel step down"
xdotool click 5 && await_lit 18 "a second wheel step down"
# Ctrl+wheel over the objects steps the same table.
xdotool mousemove 400 560 keydown ctrl click 4 keyup ctrl
await_lit 19 "Ctrl+wheel over the objects"
# A click near the gauge's left end picks a small zoom: a few segments stay lit.
xdotool mousemove 25 $gauge_y click 1
clicked=
for _ in $(seq 1 "$(limit 100)"); do
  clicked=$(lit_segments)
  [ "$clicked" -ge 1 ] && [ "$clicked" -le 8 ] && break
  sleep 0.1
done
[ "$clicked" -ge 1 ] && [ "$clicked" -le 8 ] || fail "a click near the gauge's left end lit $clicked segments"
gauge_shot clicked
import -window root "$work/clicked.png"
echo "$clicked" > "$work/clicked-lit.txt"
save_as "$work/saved.vtp2"
kill_program
STEPS
# The saved zoom's level in the table (the first entry not below it) is what was lit.
zoom=$(tr -d '\r' < "$work/saved.vtp2" | sed -n 's/^display\.zoom=//p' | head -1)
level=0
for entry in 20 30 40 50 75 100 150 200 300 400 500 750 1000 1500 2000 3000 4000 5000 7500 10000 15000 \
  20000 30000 40000 50000 75000 100000; do
  [ "$entry" -ge "${zoom:-0}" ] && break
  level=$((level + 1))
done
[ "$level" = "$(cat "$work/clicked-lit.txt")" ] \
  || { echo "FAIL: the saved zoom ${zoom:-none} is level $level; the gauge lit $(cat "$work/clicked-lit.txt")"; exit 1; }
echo "saved zoom $zoom, level $level"
echo "screenshots: $work/opened.png $work/clicked.png $work/gauge-opened.png $work/gauge-wheel-up.png $work/gauge-clicked.png"
