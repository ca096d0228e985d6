#!/usr/bin/env bash
# The real program on a virtual display: it shows its main window, the screenshot of
# the screen is not blank, and a close request ends it cleanly with its log lines.
# Usage: smoke-test.sh <program> <close-request tool> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 closer=$2 work=$3
prepare_work Xvfb xdotool import convert
mkdir -p "$work/config/vetrel2" "$work/data" "$work/runtime" && chmod 700 "$work/runtime"
# The log goes to stderr as well, where the test reads it.
printf '[Logger]\nDebuggerLogLevel=1\n' > "$work/config/vetrel2/vetrel2.ini"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 closer=$2 work=$3
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
  "$program" > "$work/out.txt" 2>&1 &
pid=$!
# The warning box of a start on the software renderer comes first, titled as the main
# window; the driver closes it as a user would.
. "$4"
log="$work/out.txt"
pass_start_warning
# A sanitizer build starts several times slower (see xvfb-driver.sh).
limit=$((60 * ${VETREL2_WAIT_SCALE:-1}))
window=$(find_window "Vetrel Lumeda2")
[ -n "$window" ] || { echo "FAIL: the main window did not show"; kill "$pid"; exit 1; }
timeout "$limit" bash -c "until grep -q 'main window opened' '$work/out.txt'; do sleep 0.1; done" \
  || { echo "FAIL: no start-up line"; kill "$pid"; exit 1; }
# The window paints once the program's loop runs, just after that line: the screen is taken
# again until it shows something (the test below fails on a screen that stays blank).
for _ in $(seq 1 "$limit"); do
  import -window root "$work/screen.png"
  [ "$(convert "$work/screen.png" -format '%k' info:)" -ge 3 ] && break
  sleep 0.2
done
# A request that reaches the window before it handles them is lost, as a click on the
# close button would be; ask again like a user would.
for attempt in 1 2 3; do
  "$closer" "$window"
  timeout 5 tail --pid="$pid" -f /dev/null && break
done
# Xvfb without a window manager sometimes never hands the client message over; the
# program takes a terminate request through the same close of its main window.
if kill -0 "$pid" 2>/dev/null; then
  echo "note: close requests not delivered; asking with SIGTERM"
  kill -TERM "$pid"
  timeout 30 tail --pid="$pid" -f /dev/null
fi
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: still running after the close requests"; kill "$pid"; exit 1
fi
wait "$pid"
INNER
chmod +x "$work/inner.sh"
start_display
"$work/inner.sh" "$program" "$closer" "$work" "$xvfb_driver"
status=$?
stop_display
cat "$work/out.txt" 2>/dev/null
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with $status"; exit 1; }
colours=$(convert "$work/screen.png" -format '%k' info:)
[ "${colours:-0}" -ge 3 ] || { echo "FAIL: the screenshot is blank ($colours colours)"; exit 1; }
for line in "vetrel2 started" "main window opened" "vetrel2 stopped"; do
  grep -q "$line" "$work/out.txt" || { echo "FAIL: no log line '$line'"; exit 1; }
done
echo "screenshot: $work/screen.png ($colours colours)"
