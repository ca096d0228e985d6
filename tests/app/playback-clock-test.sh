#!/usr/bin/env bash
# The real program on a virtual display plays a project like a new user's (a movie with
# sound, a picture with 色調補正, グロー and a fade in and out, a text) for a few seconds:
# the frame it stops on, which the status bar shows, has advanced with the wall clock.
# Space, pressed after a click on the timeline, starts and stops it.
# The player drops the frames it cannot draw in time, so this holds on a slow, loaded
# machine too.
# Usage: playback-clock-test.sh <program> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool ffmpeg import convert
ffmpeg -v error -f lavfi -i "testsrc2=s=640x360:r=30:d=10" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=10" \
  -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -c:a pcm_s16le "$work/movie.avi" || { echo "FAIL: ffmpeg made no movie"; exit 1; }
ffmpeg -v error -f lavfi -i "color=c=orange:s=400x300" -frames:v 1 "$work/picture.png" \
  || { echo "FAIL: ffmpeg made no picture"; exit 1; }
project_fixture "$(basename "$fixture")" "$work/playback.vtp2"

on_display work program <<'STEPS'
make_home "$work/one"
open_project "$work/one" "$work/playback.vtp2"
await_preview shown
# A click on an empty row of the timeline first, at its left end (the cursor stays on
# frame 0 or 1): Space plays from there as well.
xdotool mousemove --window "$main" 98 614 click 1
# Each press is taken between the moment before it and the moment its line is logged: on
# a busy machine the key comes late, and the stop is logged only once the render workers
# have let go of their frames.
starting=$(date +%s.%N)
press_until "$main" "playback started" space
started=$(date +%s.%N)
sleep 5
stopping=$(date +%s.%N)
press_until "$main" "playback stopped at frame" space
stopped=$(date +%s.%N)
frame=$(grep -o 'playback stopped at frame [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
echo "$starting $started $stopping $stopped ${frame:-}" > "$work/played.txt"
kill_program
STEPS

read -r starting started stopping stopped frame < "$work/played.txt"
[ -n "${frame:-}" ] || { echo "FAIL: no frame reached"; exit 1; }
# The wall time of playback, at least from the logged start to the stop's press and at
# most from the start's press to the logged stop, and the time line's advance (30 frames
# a second from frame 0). The clock starts a third of a second before the first frame
# unless the buffers fill sooner, and a logged line is seen up to a tenth late.
awk -v a="$starting" -v b="$started" -v c="$stopping" -v d="$stopped" -v f="$frame" 'BEGIN {
  least = c - b; most = d - a; played = f / 30
  printf "played %.2f s of the time line in %.2f to %.2f s of wall time (frame %d)\n", played, least, most, f
  exit !(played >= 0.9 * (least - 0.34) && played <= 1.1 * (most + 0.1))
}' || { echo "FAIL: the time line did not keep the wall clock within 10 %"; exit 1; }
