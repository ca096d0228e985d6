#!/usr/bin/env bash
# A reader plug-in whose open blocks every signal on its thread and never returns, met on
# the main thread by a click on its object, in the real program on a virtual display:
#  1. the window freezes; the watch cannot stop the thread, so past its limit it saves the
#     work itself and ends the program;
#  2. the next start names the plug-in and the call in its recovery question and leaves the
#     plug-in out of that run, saying so in the status bar: the work taken back, whose
#     focused object would make the same call, stays editable;
#  3. the start after loads the plug-in again.
# Usage: signal-blocking-hang-test.sh <program> <reader plug-in> <project_check> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 plugin=$2 checker=$3 work=$4
prepare_work Xvfb xdotool import convert

on_display program plugin checker work <<'STEPS'
name=$(basename "$plugin")
home="$work/home"
make_home "$home"
mkdir -p "$home/data/vetrel2/Plugin"
cp "$plugin" "$home/data/vetrel2/Plugin/$name"
printf '[%s]\ntrust=1\n' "$name" > "$home/config/vetrel2/module.ini"
echo x > "$home/stuck.vth"
# The figure shows at frame 0; the plug-in's movie lies on Layer2 from frame 120 on.
printf '%s\n' '[scene.0]' scene=0 name=Root video.width=320 video.height=180 video.rate=30 video.scale=1 \
  audio.rate=44100 '[0]' layer=0 frame=0,59 '[0.0]' effect.name=図形 '[0.1]' effect.name=標準描画 \
  '[1]' layer=1 frame=120,179 '[1.0]' effect.name=動画ファイル "ファイル=$home/stuck.vth" '[1.1]' effect.name=標準描画 \
  > "$home/project.vtp2"
objects_in() { "$checker" "$1" "$1" | head -1; }

# Run 1: an edit, then a click on the movie's object opens it on the main thread.
open_project "$home" "$home/project.vtp2"
await_preview shown
press_until "$main" "duplicate object" Tab ctrl+d
xdotool mousemove --window "$main" 245 461 click 1
await "open media file [$home/stuck.vth"
import -window root "$work/frozen.png"
# The watch's limit is a minute; the signal it sends is never taken, and a few seconds on
# it ends the program itself.
begun=$(date +%s)
timeout "$(limit 120)" tail --pid="$pid" -f /dev/null || fail "the program stays frozen"
wait "$pid"
status=$?
echo "the frozen program ended $(($(date +%s) - begun)) s after the open began"
[ "$status" -eq $((128 + 6)) ] || fail "the program ended with $status, not as the watch ends it"
grep -qF "still inside table.func_open() of Test Input HANG_MASKED; its thread took no signal" "$log" \
  || fail "the end does not say the call's thread took no signal"
grep -qF "SIGABRT is sent to its thread to end it" "$log" || fail "the signal sent is not logged"
! grep -qF "it is stopped, the work saved" "$log" || fail "the log claims what did not happen"
[ -f "$home/config/vetrel2/recover.vtp2" ] || fail "the work was not kept"

# Run 2: the question names the call; the plug-in stays out, the work comes back editable.
start "$home"
await_window "Vetrel Lumeda2"
box=$(await_dialog) || fail "recovery was not offered"
import -window root "$work/recovery.png"
await "recovery offered:"
grep -F "recovery offered:" "$log" | grep -qF "Test Input HANG_MASKED ($name)" \
  || fail "the recovery question does not name the plug-in"
grep -F "recovery offered:" "$log" | grep -qF "table.func_open()" || fail "the recovery question does not name the call"
grep -qF "$name is not loaded in this run" "$log" || fail "the plug-in was not left out"
! grep -qF "LoadLibrary: $home/data/vetrel2/Plugin/$name" "$log" || fail "the plug-in was loaded"
press_until "$box" "load project" Return
await_no_dialog
xdotool windowfocus --sync "$main" 2>/dev/null || true
# The work keeps the movie's object focused at the frame of the hang, which makes the same
# call as it loads: left out, the plug-in cannot freeze the window again. The save dialog
# opens once the main loop runs, the status bar then telling why the plug-in is missing.
press_for_dialog "$main" ctrl+shift+s
import -window root "$work/left-out.png"
type_path "$dialog" "$home/recovered.vtp2"
await "save project file : $home/recovered.vtp2"
await_no_dialog
[ "$(objects_in "$home/recovered.vtp2")" = "scene 0: 3 objects" ] || fail "the work offered back is not the work"
quit

# Run 3: the plug-in loads again (a project without its movie: nothing asks it to hang).
printf '%s\n' '[scene.0]' scene=0 name=Root video.width=320 video.height=180 video.rate=30 video.scale=1 \
  audio.rate=44100 > "$home/plain.vtp2"
open_project "$home" "$home/plain.vtp2"
await "LoadLibrary: $home/data/vetrel2/Plugin/$name"
! grep -qF "is not loaded in this run" "$log" || fail "the plug-in is left out again"
quit
STEPS
echo "screenshots: $work/frozen.png $work/recovery.png $work/left-out.png"
