#!/usr/bin/env bash
# A general plug-in in the real program on a virtual display: the example plug-in docks
# its own X window as a pane (seen in a screenshot), its edit-menu entry (given a key)
# makes a figure object in one undo step, its count is saved with the project and is
# still there after the project is opened again.
# Usage: plugin-pane-test.sh <program> <example plug-in> <project fixture> <work folder>
set -uo pipefail
program=$1 plugin=$2 fixture=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"
cp "$fixture" "$work/project.vtp2"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 work=$2 driver=$3 plugin=$4
# shellcheck source=xvfb-driver.sh
. "$driver"
home="$work/home"
mkdir -p "$home/config/vetrel2" "$home/data/vetrel2/Plugin" "$home/runtime"; chmod 700 "$home/runtime"
cp "$plugin" "$home/data/vetrel2/Plugin/example_general.vtx2"
# Trusted before: no question at start-up. The entry gets Ctrl+Shift+F.
printf '[example_general.vtx2]\ntrust=1\n' > "$home/config/vetrel2/module.ini"
printf '[shortcut.0]\nname=編集:Create figure (EXAMPLE)\ncode=%d\n' $((0x46 + 0x4000 + 0x2000)) \
  > "$home/config/vetrel2/keyboard.ini"
printf '[Logger]\nDebuggerLogLevel=1\n' > "$home/config/vetrel2/vetrel2.ini"
project="$work/project.vtp2"

# Pixels of the plug-in's own panel colour in a screenshot.
panel_pixels() {
  convert "$1" -fuzz 3% -fill white -opaque '#D8E8F0' -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:
}
count_in_project() { grep -c -- "$1" "$project" || true; }

start "$home" "$project"
await_window "project.vtp2"
await "register common plugin"
await "register window client [Example pane]"
await "load project"
# The plug-in draws its window on its own thread once the display shows it.
for _ in $(seq 1 50); do
  import -window root "$work/plugin-pane.png"
  [ "$(panel_pixels "$work/plugin-pane.png")" -gt 2000 ] && break
  sleep 0.2
done
[ "$(panel_pixels "$work/plugin-pane.png")" -gt 2000 ] || fail "the plug-in's window is not shown in its pane"

# The entry makes one object named by the plug-in; the save writes its count.
press_until "$main" "figure created" ctrl+shift+f
press_until "$main" "save project file" ctrl+s
sleep 0.5
grep -q '^name=example' "$project" || fail "no object made by the plug-in in the saved project"
grep -q '^plugin.name=example_general' "$project" || fail "no parameters of the plug-in in the saved project"
grep -q '^created=1' "$project" || fail "the plug-in's count is not 1"
grep -q '^saved by=example' "$project" || fail "the plug-in's save handler did not run"
import -window root "$work/plugin-object.png"

# One undo step takes the object away again.
press_until "$main" "Undo:" ctrl+z
keys "$main" ctrl+s
sleep 1
[ "$(count_in_project '^name=example')" -eq 0 ] || fail "undo left the plug-in's object"
kill -KILL "$pid"; wait "$pid" 2>/dev/null

# Opened again: the count goes on from the saved one.
start "$home" "$project"
await_window "project.vtp2"
await "load project"
press_until "$main" "figure created" ctrl+shift+f
press_until "$main" "save project file" ctrl+s
sleep 0.5
grep -q '^created=2' "$project" || fail "the plug-in's count did not survive the reopening"
kill -KILL "$pid"; wait "$pid" 2>/dev/null
exit 0
INNER
chmod +x "$work/inner.sh"
# The virtual display's number: VETREL2_XVFB_DISPLAY when given, else the first free one.
server=(-a)
[ -n "${VETREL2_XVFB_DISPLAY:-}" ] && server=(-n "$VETREL2_XVFB_DISPLAY")
xvfb-run "${server[@]}" -s "-screen 0 1280x800x24" "$work/inner.sh" "$program" "$work" "$here/xvfb-driver.sh" "$plugin"
status=$?
for f in "$work"/home/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }
echo "screenshots: $work/plugin-pane.png $work/plugin-object.png"
