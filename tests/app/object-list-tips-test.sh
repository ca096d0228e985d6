#!/usr/bin/env bash
# The object list's hover tips in the real program on a virtual display. A row names its
# object; its tip names the object's layer and first effect ("Layer1 : 円"), which the row
# does not show. layers.vtp2 holds Alpha on Layer1 (frames 0 to 29), Beta on Layer1 after
# it (blue) and Gamma on the second layer, named Backdrop. Resting the pointer on a row
# shows a tip under the pointer; Alpha's and Beta's tips (one layer, one effect, other
# names) are the same picture, Gamma's differs and is wider ("Backdrop : 円").
# Usage: object-list-tips-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert compare

on_display program work <<'STEPS'
open_fixture layers.vtp2
await_pixel 315 190 "255,255,255" "opening the project: Alpha"

# The pointer rests on a row's name (the list's rows from y 515, 22 pixels apart; the
# buttons at their right end have tips of their own) until the tip shows below it; the tip
# is kept as <name>.png, the screen as <name>-screen.png, its width left in tip_width.
# The pointer leaves the list first: a move takes a shown tip away.
row_tip() { # <row y> <name>
  local tip= x=1100 y=$1 geometry
  xdotool mousemove 600 600
  for _ in $(seq 1 "$(limit 30)"); do
    [ -z "$(menu_window 0 1280 0 800)" ] && break
    sleep 0.1
  done
  xdotool mousemove $((x - 5)) $((y - 5)) sleep 0.2 mousemove $x $y
  read -r tip _ < <(await_menu_window $((x - 10)) $((x + 10)) $((y + 5)) $((y + 40))) \
    || { import -window root "$work/$2-screen.png"; fail "resting on the row at y $y shows no tip"; }
  import -window root "$work/$2-screen.png"
  import -window "$tip" "$work/$2.png"
  geometry=$(xdotool getwindowgeometry "$tip" | grep Geometry)
  [[ "$geometry" =~ Geometry:\ ([0-9]+)x ]] || fail "the tip at y $y has no size"
  tip_width=${BASH_REMATCH[1]}
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }

row_tip 515 alpha-tip
alpha_width=$tip_width
row_tip 537 gamma-tip
gamma_width=$tip_width
same alpha-tip gamma-tip && fail "the tips of rows on two layers are the same"
[ "$gamma_width" -gt "$alpha_width" ] \
  || fail "the tip naming Backdrop is not wider than the one naming Layer1 ($gamma_width, $alpha_width)"

# A click on the timeline's ruler at frame 45 brings Beta into the list in Alpha's place
# (clicked again if the click was lost).
for _ in 1 2 3; do
  xdotool mousemove 142 412 click 1
  for _ in $(seq 1 "$(limit 20)"); do
    [ "$(pixel 315 190)" = "0,0,255" ] && break 2
    sleep 0.1
  done
done
await_pixel 315 190 "0,0,255" "the cursor moved onto Beta"
row_tip 515 beta-tip
same alpha-tip beta-tip || fail "the tips of Alpha and Beta, one layer and one effect, differ"
kill_program
STEPS
echo "screenshots: $work/alpha-tip-screen.png $work/gamma-tip-screen.png $work/beta-tip-screen.png"
