#!/usr/bin/env bash
# The real program on a desktop with a notification area, as many desktops have: an export
# puts its notice there (not the tooltip shown where there is none), and File > Exit then
# ends the program cleanly, with its closing line, though the notice's icon still lives.
# Usage: tray-exit-test.sh <program> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool trayer ffprobe
cp "$fixture" "$work/figure.vtp2"

on_display program work <<'STEPS'
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
desktop_language=""
# The notification area takes the icons docked at the bottom right of the screen.
trayer --edge bottom --align right --widthtype pixel --width 100 > "$work/tray.txt" 2>&1 &
tray=$!
trap 'kill "$tray" 2>/dev/null' EXIT
timeout "$(limit 30)" xdotool search --sync --onlyvisible --pid "$tray" >/dev/null || fail "the notification area did not show"
open_project "$work/home" "$work/figure.vtp2"
await_preview shown
export_avi "$work/figure.avi"
ffprobe -v error "$work/figure.avi" || fail "the exported file does not read"
# The fallback logs its notice; the notification area shows it without a line.
grep -q "showFileOutputComplete" "$log" && fail "the notice did not go to the notification area"
choose_in_file_menu program_ended Up Return
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "File > Exit ended the program with $status"
grep -q "fatal fault:" "$log" && fail "the end was a fault"
await "vetrel2 stopped" 5
STEPS
