#!/usr/bin/env bash
# The time-control pane in the real program on a virtual display: opened from the clock
# icon of a number row whose movement is time-controlled, the curve's last point dragged
# down to half height, the project saved with that curve, and one undo bringing back the
# straight line.
# Usage: time-control-test.sh <program> <work folder>
# VETREL2_XVFB_SERVER picks the display number (default: the first free one).
set -uo pipefail
program=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"
cat > "$work/time.vtp2" <<PROJECT
[scene.0]
scene=0
name=Root
video.width=320
video.height=180
video.rate=30
video.scale=1
audio.rate=44100
[0]
layer=0
frame=0,59
[0.0]
effect.name=図形
[0.1]
effect.name=標準描画
Y=-60.00,60.00,直線移動(時間制御),0
PROJECT

cat > "$work/inner.sh" <<'INNER'
set -uo pipefail
program=$1 work=$2 driver=$3
. "$driver"
# The colour of one pixel of the screen, as "r,g,b" in 0..255.
pixel() { # <x> <y>
  import -window root "$work/pixel.png"
  convert "$work/pixel.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
home="$work/home"; mkdir -p "$home/config/vetrel2" "$home/data" "$home/runtime"; chmod 700 "$home/runtime"
printf '[Logger]\nDebuggerLogLevel=1\n' > "$home/config/vetrel2/vetrel2.ini"
start "$home" "$work/time.vtp2"
await_window "time.vtp2"
await "load project"
sleep 1
# Focus the figure from the object list (the first click may only give the window back
# its focus, as it does for a person, who clicks again).
xdotool mousemove 1100 515 click 1
sleep 1
xdotool click 1
sleep 1
import -window root "$work/row.png"
# The clock icon of the Y row opens the time-control pane on Y.
xdotool mousemove 1111 400 click 1
shown=0
for _ in $(seq 1 50); do
  # The last point of the straight curve: a white dot at the top right of the curve area.
  [ "$(pixel 1012 423)" = "255,255,255" ] && { shown=1; break; }
  sleep 0.1
done
[ "$shown" = 1 ] || fail "the time-control pane shows no curve"
import -window root "$work/pane.png"
# Drag the last point down to half height (the curve area is 263 pixels high).
xdotool mousemove 1012 423 && sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do xdotool mousemove 1012 $((423 + 13 * step)); sleep 0.05; done
xdotool mousemove 1012 555 && sleep 0.2
xdotool mouseup 1
sleep 0.5
[ "$(pixel 1012 423)" != "255,255,255" ] || fail "the last point did not move"
import -window root "$work/dragged.png"

press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$work/saved.vtp2"
await "save project file : $work/saved.vtp2"
await_no_dialog
# One undo takes the whole drag back.
keys "$main" ctrl+z
sleep 0.5
import -window root "$work/undone.png"
press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$work/undone.vtp2"
await "save project file : $work/undone.vtp2"
await_no_dialog
quit
INNER
if [ -n "${VETREL2_XVFB_SERVER:-}" ]; then server=(-n "$VETREL2_XVFB_SERVER"); else server=(-a); fi
xvfb-run "${server[@]}" -s "-screen 0 1280x800x24" bash "$work/inner.sh" "$program" "$work" "$here/xvfb-driver.sh"
status=$?
for f in "$work"/home/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }
# The saved curve: four values per point, the last point at time 1 and half height.
curve=$(grep '^Y=' "$work/saved.vtp2" | head -1 | tr -d '\r')
echo "$curve" | grep -Eq '^Y=-60\.00,60\.00,直線移動\(時間制御\),0\|0,0,0\.25,0\.25,1,0\.(49|50|51)[0-9]*,' \
  || { echo "FAIL: the saved curve is not the dragged one ($curve)"; exit 1; }
undone=$(grep '^Y=' "$work/undone.vtp2" | head -1 | tr -d '\r')
[ "$undone" = "Y=-60.00,60.00,直線移動(時間制御),0" ] || { echo "FAIL: undo left $undone"; exit 1; }
echo "screenshots: $work/row.png $work/pane.png $work/dragged.png $work/undone.png"
