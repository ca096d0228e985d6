#!/usr/bin/env bash
# The real program when its window goes from outside: a main window destroyed by another
# client (no close request comes) ends the program as a close request would, and a display
# that goes away ends it cleanly, without a fault.
# Usage: window-gone-test.sh <program> <window destroyer> <work folder>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 destroyer=$2 work=$3
prepare_work xvfb-run Xvfb xdotool

on_display program destroyer work <<'STEPS'
start "$work/home"
await_window "Vetrel Lumeda2"
"$destroyer" "$main" || fail "the window could not be destroyed"
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program runs on with no window"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status"
await "vetrel2 stopped" 5
STEPS

# A display of its own, to take away while the program runs on it.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
server=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { kill "$server"; echo "FAIL: Xvfb gave no display"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
start "$work/lost"
await_window "Vetrel Lumeda2"
kill "$server"
wait "$server" 2>/dev/null
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program runs on without its display"
wait "$pid"
status=$?
echo "== $log"; tail -n 20 "$log"
[ "$status" -lt 128 ] || fail "the program ended by signal $((status - 128))"
grep -q "fatal fault:" "$log" && fail "the end was a fault"
echo "ended with $status"
