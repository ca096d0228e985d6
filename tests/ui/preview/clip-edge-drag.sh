#!/usr/bin/env bash
# The clipping filter's edge handle in the preview under a virtual display: a red square
# with a clipping filter shows whole; dragging the handle on its left edge to the right
# cuts the square's left part away, and its right edge stays where it was.
# Usage: clip-edge-drag.sh <preview_show> <work name>
. "$(dirname "$0")/../../app/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert
cat > "$work/clip.vtp2" <<'PROJECT'
[scene.0]
scene=0
name=Root
video.width=640
video.height=360
video.rate=30
video.scale=1
audio.rate=44100
[0]
layer=0
focus=1
frame=0,120
[0.0]
effect.name=図形
図形の種類=四角形
サイズ=200
色=d04040
[0.1]
effect.name=クリッピング
[0.2]
effect.name=標準描画
PROJECT

screen=1024x768x24 on_display program work <<'STEPS'
start "$work/home" "$work/clip.vtp2" 10
await_preview_window
# The box of the square's red in a screenshot of the preview: "width height left top".
red_box() {
  import -window "$window" "$work/$1.png" 2>/dev/null
  convert "$work/$1.png" -fuzz 12% -fill black +opaque '#d04040' -fill white -opaque '#d04040' -trim \
    -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}
# Waits until the red box satisfies the test on its fields; fails after 60 s.
await_box() { # <shot name> <test on w h x y>
  local deadline=$((SECONDS + 60)) w h x y
  while [ $SECONDS -lt $deadline ]; do
    read -r w h x y <<< "$(red_box "$1")"
    if [ -n "${w:-}" ] && [ "$w" -gt 1 ] 2>/dev/null && eval "$2"; then
      echo "$w $h $x $y"
      return 0
    fi
    sleep 0.2
  done
  echo "FAIL: the square's box is ${w:-none} ${h:-} ${x:-} ${y:-}, expected $2" >&2
  return 1
}
box=$(await_box before '[ "$w" -gt 100 ]') || { kill "$pid"; exit 1; }
read -r w0 h0 x0 y0 <<< "$box"
right0=$((x0 + w0))
# The left edge's handle sits at the middle of that edge.
hx=$((x0 + 1)) hy=$((y0 + h0 / 2))
xdotool mousemove --window "$window" "$hx" "$hy" mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove --window "$window" $((hx + step * 8)) "$hy"; sleep 0.05; done
xdotool mouseup 1
box=$(await_box after "[ \$x -ge $((x0 + 30)) ]") || { kill "$pid"; exit 1; }
read -r w1 h1 x1 y1 <<< "$box"
status=0
right1=$((x1 + w1))
if [ $((right1 - right0)) -gt 2 ] || [ $((right0 - right1)) -gt 2 ]; then
  echo "FAIL: the right edge moved from $right0 to $right1"
  status=1
fi
if [ "$h1" -ne "$h0" ]; then
  echo "FAIL: the height changed from $h0 to $h1"
  status=1
fi
echo "left edge $x0 -> $x1, right edge $right0 -> $right1"
kill "$pid"
wait "$pid" 2>/dev/null
exit $status
STEPS
echo "screenshots: $work/before.png $work/after.png"
