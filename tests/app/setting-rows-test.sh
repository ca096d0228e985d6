#!/usr/bin/env bash
# The object setting pane's rows in the real program on a virtual display: a figure's
# colour typed as a hex value, a text's font taken from the font list, an image's file
# chosen in the file dialog; each change shows in the preview, and the saved project
# holds all three. A greyed row (a still picture's loop check) refuses presses.
# Usage: setting-rows-test.sh <program> <work folder>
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
convert -size 64x64 xc:'#00ff00' "$work/green.png" && convert -size 64x64 xc:'#0000ff' "$work/blue.png" \
  || { echo "FAIL: convert made no picture"; exit 1; }
cat > "$work/rows.vtp2" <<PROJECT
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
X=-100.00
[1]
layer=1
frame=0,59
[1.0]
effect.name=テキスト
テキスト=Ag
サイズ=60
フォント=DejaVu Sans
[1.1]
effect.name=標準描画
[2]
layer=2
frame=0,59
[2.0]
effect.name=画像ファイル
ファイル=$work/green.png
[2.1]
effect.name=標準描画
X=100.00
[3]
layer=3
frame=0,59
[3.0]
effect.name=図形
サイズ=20
[3.1]
effect.name=画像合成
画像=$work/green.png
[3.2]
effect.name=標準描画
Y=-60.00
PROJECT

cat > "$work/inner.sh" <<'INNER'
set -uo pipefail
program=$1 work=$2 driver=$3
. "$driver"
# The colour of one pixel of the main window, as "r,g,b" in 0..255.
pixel() { # <x> <y>
  import -window "$main" "$work/pixel.png"
  convert "$work/pixel.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
await_pixel() { # <x> <y> <r,g,b>
  for _ in $(seq 1 100); do
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "the preview at $1,$2 is $(pixel "$1" "$2"), not $3"
}
# Focuses an object with a click on its row in the object list pane, then scrolls the
# setting pane down by arrow clicks on its scroll bar. The first click after a list
# closed only gives the window back its focus, as it does for a person, who clicks again
# (apart, so that the two are no double click).
focus_object() { # <object list row y> <scroll clicks>
  xdotool mousemove 1100 "$1" click 1
  sleep 1
  xdotool click 1
  sleep 1
  for _ in $(seq 1 "$2"); do xdotool mousemove 1268 467 click 1; sleep 0.1; done
  sleep 0.5
}

home="$work/home"; mkdir -p "$home/config/vetrel2" "$home/data" "$home/runtime"; chmod 700 "$home/runtime"
printf '[Logger]\nDebuggerLogLevel=1\n' > "$home/config/vetrel2/vetrel2.ini"
start "$home" "$work/rows.vtp2"
await_window "rows.vtp2"
await "load project"
# The figure at the left, the picture at the right of the 320x180 scene's preview.
await_pixel 315 190 "255,255,255"
await_pixel 685 190 "0,255,0"

# The figure's colour: the hex field of its colour row, typed over.
focus_object 515 12
import -window root "$work/colour-row.png"
xdotool mousemove 1190 420 click 1
sleep 0.3
xdotool key ctrl+a && xdotool type --delay 30 ff0000 && xdotool key Return
await_pixel 315 190 "255,0,0"

# The text's font: the font list opened from its row shows the current family first,
# the next one is clicked, and the text is drawn again in it.
import -window "$main" -crop 300x160+350+200 "$work/text-before.png"
focus_object 537 8
import -window root "$work/font-row.png"
xdotool mousemove 1190 400 click 1
sleep 1
import -window root "$work/font-list.png"
xdotool mousemove 1170 431 click 1
sleep 1
changed=0
for _ in $(seq 1 50); do
  import -window "$main" -crop 300x160+350+200 "$work/text-after.png"
  difference=$(compare -metric AE "$work/text-before.png" "$work/text-after.png" null: 2>&1)
  [ "${difference%% *}" -gt 200 ] 2>/dev/null && { changed=1; break; }
  sleep 0.1
done
[ "$changed" = 1 ] || fail "the text in the preview did not change with its font"

# The picture's file: its file button opens the file dialog, which takes another path.
focus_object 559 12
import -window root "$work/file-row.png"
xdotool mousemove 1065 423 click 1
sleep 1.5
import -window root "$work/file-dialog.png"
xdotool key ctrl+a && xdotool type --delay 5 "$work/blue.png" && xdotool key Return
await_pixel 685 190 "0,0,255"
import -window root "$work/after.png"

# The small figure's image composite holds a still picture, so its loop check is greyed:
# presses on its box and its label change nothing, while the loop-image box just above
# it still toggles. The rows stand at the foot of the scrolled pane.
focus_object 581 12
xdotool mousemove 1090 444
sleep 0.5
import -window root "$work/greyed-row.png"
import -window "$main" -crop 230x18+1028+435 "$work/greyed-before.png"
xdotool mousemove 1040 444 click 1
sleep 0.3
xdotool mousemove 1090 444 click 1
sleep 0.5
import -window "$main" -crop 230x18+1028+435 "$work/greyed-after.png"
difference=$(compare -metric AE "$work/greyed-before.png" "$work/greyed-after.png" null: 2>&1)
[ "${difference%% *}" = 0 ] || fail "the greyed loop row changed when pressed ($difference pixels)"
xdotool mousemove 1040 425 click 1
sleep 0.5

press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$work/saved.vtp2"
await "save project file : $work/saved.vtp2"
await_no_dialog
quit
INNER
# The virtual display's number: VETREL2_XVFB_DISPLAY when given, else the first free one.
server=(-a)
[ -n "${VETREL2_XVFB_DISPLAY:-}" ] && server=(-n "${VETREL2_XVFB_DISPLAY#:}")
xvfb-run "${server[@]}" -s "-screen 0 1280x800x24" bash "$work/inner.sh" "$program" "$work" "$here/xvfb-driver.sh"
status=$?
for f in "$work"/home/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }
saved="$work/saved.vtp2"
grep -q '^色=ff0000' "$saved" || { echo "FAIL: the saved figure is not red"; exit 1; }
grep -q "blue.png" "$saved" || { echo "FAIL: the saved picture is not the chosen file"; exit 1; }
grep -q '^ループ画像=0' "$saved" || { echo "FAIL: the loop-image box did not take the press"; exit 1; }
grep -q '^ループ再生=1' "$saved" || { echo "FAIL: the greyed loop check took a press"; exit 1; }
font=$(grep '^フォント=' "$saved" | head -1)
[ -n "$font" ] && [ "$font" != "フォント=DejaVu Sans" ] || { echo "FAIL: the saved text keeps its font ($font)"; exit 1; }
echo "screenshots: $work/colour-row.png $work/font-list.png $work/file-dialog.png $work/after.png $work/greyed-row.png"
