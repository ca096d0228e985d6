#!/usr/bin/env bash
# The real program when its window goes from outside: a main window destroyed by another
# client (no close request comes) ends the program as a close request would, and a display
# that goes away ends it cleanly, without a fault.
# Usage: window-gone-test.sh <program> <window destroyer> <work folder>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 destroyer=$2 work=$3
prepare_work Xvfb xdotool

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
start_display
start "$work/lost"
await_window "Vetrel Lumeda2"
stop_display
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program runs on without its display"
wait "$pid"
status=$?
echo "== $log"; tail -n 20 "$log"
[ "$status" -lt 128 ] || fail "the program ended by signal $((status - 128))"
grep -q "fatal fault:" "$log" && fail "the end was a fault"
echo "ended with $status"
