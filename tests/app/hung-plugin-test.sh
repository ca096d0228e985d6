#!/usr/bin/env bash
# A reader plug-in whose open never returns, in the real program on a virtual display:
#  1. met by the preview's render worker, which keeps its hold on the edit lock while it
#     waits: the next edit blocks the window; a SIGTERM (a desktop's close) still ends
#     the program after its grace time, and the edit made before is offered back at the
#     next start;
#  2. met on the main thread by a click on the object: the window freezes, until the
#     call has run past the limit and the program ends by itself, its work saved first;
#     the next start offers it back, naming the plug-in and the call, and leaves the
#     plug-in out, so that the work's focused movie does not make the call again.
# Usage: hung-plugin-test.sh <program> <hanging reader plug-in> <project_check> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 plugin=$2 checker=$3 work=$4
prepare_work Xvfb xdotool import convert

on_display program plugin checker work <<'STEPS'
# A user with the plug-in installed and trusted, and a project whose figure shows at
# frame 0 and whose movie, read by the plug-in, lies on Layer2 from frame 120 on.
hang_home() { # <home>
  make_home "$1"
  mkdir -p "$1/data/vetrel2/Plugin"
  cp "$plugin" "$1/data/vetrel2/Plugin/test_input_hang.vti2"
  printf '[test_input_hang.vti2]\ntrust=1\n' > "$1/config/vetrel2/module.ini"
  echo x > "$1/stuck.vth"
  printf '%s\n' '[scene.0]' scene=0 name=Root video.width=320 video.height=180 video.rate=30 video.scale=1 \
    audio.rate=44100 '[0]' layer=0 frame=0,59 '[0.0]' effect.name=図形 '[0.1]' effect.name=標準描画 \
    '[1]' layer=1 frame=120,179 '[1.0]' effect.name=動画ファイル "ファイル=$1/stuck.vth" '[1.1]' effect.name=標準描画 \
    > "$1/project.vtp2"
}
# What the kernel says the main thread waits in.
main_waits_in() { cat "/proc/$pid/wchan" 2>/dev/null; }
# Waits until the main thread has waited in a wait the pattern matches (an extended regular
# expression; kernels name the same wait a little differently) for a second on end.
await_main_waiting_in() { # <pattern>
  local steady=0
  for _ in $(seq 1 "$(limit 300)"); do
    if [[ "$(main_waits_in)" =~ ^($1) ]]; then steady=$((steady + 1)); else steady=0; fi
    [ "$steady" -ge 10 ] && return 0
    sleep 0.1
  done
  fail "the main thread does not wait in $1 (it waits in $(main_waits_in))"
}
# Waits for the program's end and leaves its status in status (128 + the signal that ended it).
await_end() { # <seconds>
  timeout "$(limit "$1")" tail --pid="$pid" -f /dev/null || fail "the blocked program did not end"
  wait "$pid"
  status=$?
}
objects_in() { "$checker" "$1" "$1" | head -1; }

# Run 1: the render worker meets the open; the next edit blocks the window; SIGTERM.
one="$work/one"; hang_home "$one"
open_project "$one" "$one/project.vtp2"
await_preview shown
press_until "$main" "duplicate object" Tab ctrl+d
# The last frame shows the movie: the preview's worker opens it, holding the edit lock.
keys "$main" End
await "open media file [$one/stuck.vth"
# The next edit waits for that hold: the window is blocked.
keys "$main" ctrl+d
await_main_waiting_in futex
import -window root "$work/blocked.png"
kill -TERM "$pid"
await_end 30
[ "$status" -eq $((128 + 15)) ] || fail "the program ended with $status, not by its SIGTERM"
grep -qF "program blocked: SIGTERM not answered within" "$log" || fail "the end does not say why"
[ "$(objects_in "$one/config/vetrel2/recover.vtp2")" = "scene 0: 3 objects" ] \
  || fail "the recover file does not hold the duplicate: $(objects_in "$one/config/vetrel2/recover.vtp2")"
# The next start, without the plug-in, offers the work back.
rm "$one/data/vetrel2/Plugin/test_input_hang.vti2"
recover_and_save "$one" "$one/recovered.vtp2" ""
[ "$(objects_in "$one/recovered.vtp2")" = "scene 0: 3 objects" ] || fail "the work offered back is not the work"

# Run 2: a click on the movie's object opens it on the main thread, which hangs there.
two="$work/two"; hang_home "$two"
open_project "$two" "$two/project.vtp2"
await_preview shown
press_until "$main" "duplicate object" Tab ctrl+d
# The movie's object on Layer2, at frame 120 of the timeline.
xdotool mousemove --window "$main" 245 461 click 1
await "open media file [$two/stuck.vth"
# The plug-in sleeps in its loop, on the main thread: the window is frozen.
await_main_waiting_in "hrtimer_nanosleep|do_nanosleep"
import -window root "$work/frozen.png"
# The watch ends the call once it has run for a minute: the work is saved, the program ends.
await_end 120
[ "$status" -eq $((128 + 6)) ] || fail "the program ended with $status, not as the watch ends it"
grep -qF "fatal fault: plug-in call did not return within" "$log" || fail "the end does not name the hung call"
grep -qF "stopped inside table.func_open() of Test Input HANG" "$log" || fail "the end does not name the plug-in"
recover_and_save "$two" "$two/recovered.vtp2" ""
grep -F "recovery offered:" "$log" | grep -F "Test Input HANG (test_input_hang.vti2)" | grep -qF "table.func_open()" \
  || fail "the recovery question does not name the plug-in and its call"
[ "$(objects_in "$two/recovered.vtp2")" = "scene 0: 3 objects" ] || fail "the work offered back is not the work"
STEPS
echo "screenshots: $work/blocked.png $work/frozen.png $work/recovery.png"
