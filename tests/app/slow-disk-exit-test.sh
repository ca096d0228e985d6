#!/usr/bin/env bash
# The real program on a disk that is slow to sync (strace holds each fsync 300 ms, as a
# busy disk would): File > Exit writes the settings safely and ends, and its log names
# each wait that kept the process alive after the window went: the file being synced and
# the shut-down step, also for the step released after the log file closed.
# Usage: slow-disk-exit-test.sh <program> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool strace
cp "$fixture" "$work/figure.vtp2"

on_display program work <<'STEPS'
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
desktop_language=""
open_project "$work/home" "$work/figure.vtp2"
await_preview shown
strace -f -e trace=fsync -e inject=fsync:delay_exit=300000 -o /dev/null -p "$pid" 2> "$work/strace.txt" &
if ! timeout "$(limit 30)" bash -c "until grep -q attached '$work/strace.txt'; do sleep 0.1; done"; then
  # A container without the right to trace another process cannot slow the disk so.
  if grep -q "Operation not permitted" "$work/strace.txt"; then
    echo "SKIP: this machine does not let strace attach: $(cat "$work/strace.txt")"
    kill_program
    exit 77
  fi
  fail "strace could not attach: $(cat "$work/strace.txt")"
fi
choose_in_file_menu program_ended Up Return
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "File > Exit ended the program with $status"
await "vetrel2 stopped" 5
for line in "writing $work/home/config/vetrel2/explorer.ini to the disk took [0-9]* ms" \
  "release of media explorer panes took [0-9]* ms" "release of settings took [0-9]* ms"; do
  grep -q "$line" "$log" || fail "the log does not name the wait: no line '$line'"
done
# The settings written last, after the log closed, are complete.
grep -q "^Language=English" "$work/home/config/vetrel2/vetrel2.ini" || fail "the settings were not written"
STEPS
