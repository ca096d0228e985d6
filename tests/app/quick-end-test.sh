#!/usr/bin/env bash
# The real program on a virtual display ends soon after its window goes: File > Exit after
# a few seconds of playback of a project like a new user's (a movie with sound, a picture
# with filters, a text), and again after an export, ends the process soon after the main
# window goes, timed by another client that watches the window. What the end still waits
# for is named (in the log, or on stderr once the log has closed).
# Usage: quick-end-test.sh <program> <window watch> <fixture to export> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 watcher=$2 exported=$3 work=$4
prepare_work Xvfb xdotool ffmpeg import convert
ffmpeg -v error -f lavfi -i "testsrc2=s=640x360:r=30:d=10" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=10" \
  -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -c:a pcm_s16le "$work/movie.avi" || { echo "FAIL: ffmpeg made no movie"; exit 1; }
ffmpeg -v error -f lavfi -i "color=c=orange:s=400x300" -frames:v 1 "$work/picture.png" \
  || { echo "FAIL: ffmpeg made no picture"; exit 1; }
project_fixture playback.vtp2 "$work/playback.vtp2"
cp "$exported" "$work/exported.vtp2"

on_display work program watcher <<'STEPS'
# The most seconds from the window's going to the process's end: the end takes 1.5 s at
# most on a machine with half its cores busy, and up to half a second more where every core
# is (a loaded test machine); a sanitizer build, which does everything several times
# slower, gets as many times more as its waits do.
allowed=$(awk -v scale="$wait_scale" 'BEGIN { print 2 * scale }')
# File > Exit, with the main window watched from before the click: the seconds from its
# going to the end of the process are left in took.
exit_timed() { # <what came before>
  local gone ended
  "$watcher" "$main" > "$work/gone.txt" 2>&1 &
  timeout "$(limit 30)" bash -c "until grep -qx watching '$work/gone.txt'; do sleep 0.05; done" \
    || fail "the window could not be watched: $(cat "$work/gone.txt")"
  open_menu $file_x
  xdotool key --delay 50 Up Return
  timeout "$(limit 60)" bash -c "until [ \$(wc -l < '$work/gone.txt') -ge 2 ]; do sleep 0.05; done" \
    || fail "the window did not go after File > Exit"
  wait "$pid"
  status=$?
  ended=$EPOCHREALTIME
  [ "$status" -eq 0 ] || fail "File > Exit after $1 ended the program with $status"
  gone=$(sed -n 2p "$work/gone.txt")
  took=$(awk -v a="$gone" -v b="$ended" 'BEGIN { printf "%.3f", b - a }')
  echo "after $1 the process ended $took s after its window went"
  grep -E "took [0-9]+ ms" "$log" | tail -n 20
  awk -v t="$took" -v a="$allowed" 'BEGIN { exit !(t <= a) }' \
    || fail "after $1 the process ended $took s after its window went, more than $allowed s"
}

# A playback of a few seconds of the time line: the frames rendered reach two seconds in.
make_home "$work/one"
open_project "$work/one" "$work/playback.vtp2"
await_preview shown
xdotool mousemove --window "$main" 98 614 click 1
press_until "$main" "playback started" space
timeout "$(limit 60)" bash -c "until grep -qE 'rendered video frame \[([6-9][0-9]|[1-9][0-9]{2,})\]' '$log'; do sleep 0.1; done" \
  || fail "the playback did not reach frame 60"
press_until "$main" "playback stopped at frame" space
exit_timed "a playback"

# An export of a fade and a wipe through the File menu.
make_home "$work/two"
open_project "$work/two" "$work/exported.vtp2"
export_avi "$work/two/exported.avi"
exit_timed "an export"
STEPS
