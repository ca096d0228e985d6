#!/usr/bin/env bash
# A camera control in the real program on a virtual display: a project holding a camera
# control over a figure turned 30 degrees about the Y axis opens with the figure in the
# preview; a right-button drag across the preview orbits the camera, which turns the
# figure on the screen; undo brings back the picture from before the drag.
# Usage: camera-test.sh <program> <work folder>
set -uo pipefail
program=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run Xvfb xdotool import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"
cat > "$work/camera.vtp2" <<'PROJECT'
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
effect.name=カメラ制御
[1]
layer=1
frame=0,59
[1.0]
effect.name=図形
[1.1]
effect.name=標準描画
Y軸回転=30.00
PROJECT

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 work=$2 driver=$3
# shellcheck source=xvfb-driver.sh
. "$driver"
# Waits until the preview differs from a crop by more (changed) or less (same) than 50 pixels.
await_preview_vs() { # <crop name> <changed|same> <new crop name>
  local n
  for _ in $(seq 1 100); do
    preview_crop "$3"
    n=$(differing "$1" "$3")
    if [ "$2" = changed ] && [ "${n%.*}" -gt 50 ] 2>/dev/null; then return 0; fi
    if [ "$2" = same ] && [ "${n%.*}" -le 50 ] 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  fail "the preview is not $2 against $1 ($n pixels differ)"
}

home="$work/home"; mkdir -p "$home/config/vetrel2" "$home/data" "$home/runtime"; chmod 700 "$home/runtime"
printf '[Logger]\nDebuggerLogLevel=1\n' > "$home/config/vetrel2/vetrel2.ini"
start "$home" "$work/camera.vtp2"
await_window "camera.vtp2"
await "load project"
await_preview shown
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r wx wy <<< "$geometry"
# The pointer rests outside the preview, where it outlines no object.
away() { xdotool mousemove $((wx + 1150)) $((wy + 600)); }
away
sleep 1 # the still with its anchors
preview_crop before
import -window root "$work/camera-before.png"
# A right-button drag from the preview's centre to the right and down orbits the eye.
x=$((wx + 300)) y=$((wy + 150))
xdotool mousemove "$x" "$y" mousedown 3
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((x + step * 15)) $((y + step * 3)); sleep 0.05; done
xdotool mouseup 3
away
await_preview_vs before changed orbited
import -window root "$work/camera-orbited.png"
press_until "$main" "Undo:" ctrl+z
await_preview_vs before same undone
import -window root "$work/camera-undone.png"
# The project was changed and changed back; the run ends here without the save question.
kill -KILL "$pid"; wait "$pid" 2>/dev/null
exit 0
INNER
chmod +x "$work/inner.sh"
# The virtual display's number: VETREL2_XVFB_DISPLAY when given, else the first free one.
server=(-a)
[ -n "${VETREL2_XVFB_DISPLAY:-}" ] && server=(-n "$VETREL2_XVFB_DISPLAY")
xvfb-run "${server[@]}" -s "-screen 0 1280x800x24" "$work/inner.sh" "$program" "$work" "$here/xvfb-driver.sh"
status=$?
for f in "$work"/home/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }
echo "screenshots: $work/camera-before.png $work/camera-orbited.png $work/camera-undone.png"
