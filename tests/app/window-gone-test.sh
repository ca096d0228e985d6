#!/usr/bin/env bash
# The real program when its window goes from outside: a main window destroyed by another
# client (no close request comes) ends the program as a close request would, and a display
# that goes away ends it without a fault, and its next start offers back an edit made just
# before (no save question can be asked without a display).
# Usage: window-gone-test.sh <program> <window destroyer> <project_check> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 destroyer=$2 checker=$3 fixture=$4 work=$5
prepare_work Xvfb xdotool import convert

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

# A display of its own, to take away while the program runs on it, at once after an edit:
# the copy of the changed project kept on a timer may not hold the edit yet.
start_display
lost="$work/lost"; make_home "$lost" $'[Edit]\nAutoBackupInterval=10\n'
cp "$fixture" "$lost/fixture.vtp2"
open_project "$lost" "$lost/fixture.vtp2"
await_preview shown
press_until "$main" "duplicate object" Tab ctrl+d
stop_display
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program runs on without its display"
wait "$pid"
status=$?
echo "== $log"; tail -n 20 "$log"
[ "$status" -lt 128 ] || fail "the program ended by signal $((status - 128))"
grep -q "fatal fault:" "$log" && fail "the end was a fault"
grep -q "the display went away" "$log" || fail "the end does not say the display went away"
echo "ended with $status"

# The next start, on a display again, offers the edit back.
start_display
recover_and_save "$lost" "$lost/recovered.vtp2"
stop_display
summary=$("$checker" "$lost/recovered.vtp2" "$lost/recovered.vtp2") || fail "$summary"
echo "$summary"
[[ "$summary" == *"scene 0: 2 objects"* ]] || fail "the edit made before the display went is not back"
