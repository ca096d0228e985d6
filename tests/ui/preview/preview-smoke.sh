#!/usr/bin/env bash
# The preview pane on the fixture project under a virtual display: the rendered frame
# shows, and dragging the selected object's anchor with the mouse moves the object.
# Usage: preview-smoke.sh <preview_show> <project> <work folder>
set -uo pipefail
program=$1 project=$2 work=$3
for tool in xvfb-run xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work/config" "$work/data" "$work/runtime" && chmod 700 "$work/runtime"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 project=$2 work=$3
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
  SDL_AUDIODRIVER=dummy "$program" "$project" 10 > "$work/out.txt" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^preview$' | head -1)
[ -n "$window" ] || { echo "FAIL: the preview did not show"; kill "$pid"; exit 1; }
# The colour of one pixel of the preview window, as rrggbb.
pixel() {
  import -window "$window" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -1
}
# Waits until pixel (x, y) is (or, with "not", is not) the colour; fails after 60 s.
wait_for() {
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    local now
    now=$(pixel "$2" "$3")
    if [ "$1" = is ] && [ "${now,,}" = "$4" ]; then return 0; fi
    if [ "$1" = not ] && [ -n "$now" ] && [ "${now,,}" != "$4" ]; then return 0; fi
  done
  echo "FAIL: pixel ($2, $3) is ${now:-unknown}, expected $1 $4"
  return 1
}
green=40c060
# The focused circle sits right of the frame's centre (fixture: X 170 in a 640 x 360 scene).
wait_for is 533 213 "$green" || { kill "$pid"; exit 1; }
import -window "$window" "$work/before.png"
xdotool mousemove --window "$window" 533 213 mousedown 1
xdotool mousemove --window "$window" 500 230
xdotool mousemove --window "$window" 460 260
xdotool mouseup 1
status=0
wait_for is 460 260 "$green" && wait_for not 533 213 "$green" || status=1
import -window "$window" "$work/after.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit $status
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/inner.sh" "$program" "$project" "$work"
status=$?
[ "$status" -eq 0 ] || { cat "$work/out.txt" 2>/dev/null; echo "FAIL: the preview smoke test ended with $status"; exit 1; }
echo "screenshots: $work/before.png $work/after.png"
