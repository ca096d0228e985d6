#!/usr/bin/env bash
# A project's own scripts in the real program on a virtual display: a script control that
# moves a figure and a text whose "<?=...?>" block prints a number. The preview of that
# project must show what a project with the figure placed there and the number typed in
# shows; both scripts also check that they run without files or the system.
# Usage: script-objects-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert compare
# project <file> <figure's script control or empty> <figure's X> <text>
project() {
  {
    printf '[scene.0]\nscene=0\nname=Root\nvideo.width=320\nvideo.height=180\nvideo.rate=30\nvideo.scale=1\n'
    printf 'audio.rate=44100\n[0]\nlayer=0\nframe=0,59\n[0.0]\neffect.name=図形\n'
    if [ -n "$2" ]; then
      printf '[0.1]\neffect.name=スクリプト制御\nスクリプト=%s\n[0.2]\n' "$2"
    else
      printf '[0.1]\n'
    fi
    printf 'effect.name=標準描画\nX=%s\nY=40.00\n' "$3"
    printf '[1]\nlayer=1\nframe=0,59\n[1.0]\neffect.name=テキスト\nテキスト=%s\nサイズ=60\nフォント=DejaVu Sans\n' "$4"
    printf '[1.1]\neffect.name=標準描画\nY=-50.00\n'
  } > "$1"
}
project "$work/typed.vtp2" "" "100.00" "42"
project "$work/scripted.vtp2" "obj.ox = (io == nil and os == nil) and 100 or -100" "0.00" \
  "<?=(io == nil and os == nil and require == nil) and 6*7 or 'open'?>"

on_display program work <<'STEPS'
# Opens a project with the pointer away from the preview, where it outlines no object.
open_scripted() { # <name>
  open_project "$work/home-$1" "$work/$1.vtp2"
  local geometry wx wy
  geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r wx wy <<< "$geometry"
  xdotool mousemove $((wx + 1150)) $((wy + 600))
}

open_scripted typed
await_preview shown
sleep 1 # the still with its anchors
preview_crop typed
kill_program

open_scripted scripted
# Scripts that do not run draw neither the figure nor the text: the preview is given a
# minute to match.
n=
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  preview_crop scripted
  n=$(differing typed scripted)
  [ "${n%.*}" -le 50 ] 2>/dev/null && break
  sleep 0.1
done
import -window root "$work/scripted.png"
[ "${n%.*}" -le 50 ] 2>/dev/null || fail "the scripted preview differs from the typed one in $n pixels"
for line in "script exception" "no script host" "no script engine"; do
  grep -qF -- "$line" "$log" && fail "the run logged '$line'"
done
kill_program
STEPS
echo "screenshots: $work/typed-crop.png $work/scripted-crop.png"
