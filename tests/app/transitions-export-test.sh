#!/usr/bin/env bash
# The real program on a virtual display exports a scene whose white square fades in over
# its first half second and wipes out to the right over its last, through the File menu;
# the frames of the AVI at the ends and the middle of both show it.
# Usage: transitions-export-test.sh <program> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 fixture=$2 work=$3
prepare_work Xvfb xdotool import ffprobe ffmpeg od

on_display fixture work program <<'STEPS'
make_home "$work/one"
cp "$fixture" "$work/one/transitions.vtp2"
open_project "$work/one" "$work/one/transitions.vtp2"
export_avi "$work/one/export.avi"
quit
STEPS
avi="$work/one/export.avi"
[ -f "$avi" ] || { echo "FAIL: no exported AVI"; exit 1; }
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$avi")
[ "${frames:-0}" -eq 60 ] || { echo "FAIL: the export has ${frames:-0} frames, not 60"; exit 1; }

# The brightness 0 … 255 of pixel (x, y) of frame n.
luma() { # <frame> <x> <y>
  ffmpeg -v error -y -i "$avi" -vf "select=eq(n\,$1)" -frames:v 1 -f rawvideo -pix_fmt gray "$work/frame.gray" \
    && od -An -tu1 -j $(($3 * 320 + $2)) -N1 "$work/frame.gray" | tr -d ' '
}
failures=0
expect() { # <what> <value> <low> <high>
  if [ -z "$2" ] || [ "$2" -lt "$3" ] || [ "$2" -gt "$4" ]; then
    echo "FAIL: $1 is ${2:-missing}, not within $3 … $4"; failures=$((failures + 1))
  fi
}
# The fade-in: nothing at the first frame, part way at frames 4, 7 and 11 (rising), whole
# from the 15th frame on.
first=$(luma 0 160 90); quarter=$(luma 4 160 90); middle=$(luma 7 160 90); late=$(luma 11 160 90)
whole=$(luma 15 160 90); steady=$(luma 30 160 90)
expect "frame 0" "$first" 0 20
expect "frame 7 (the fade's middle)" "$middle" 40 215
expect "frame 15 (the fade's end)" "$whole" 235 255
expect "frame 30" "$steady" 235 255
[ "${quarter:-0}" -lt "${middle:-0}" ] && [ "${middle:-0}" -lt "${late:-0}" ] && [ "${late:-0}" -lt "${whole:-0}" ] \
  || { echo "FAIL: the fade does not rise: $quarter $middle $late $whole"; failures=$((failures + 1)); }
# The wipe-out: whole until 15 frames before the last frame; at frame 52 (7 frames before
# the last, k = 0.47) the left 47 % still shows and the right is gone; at the last frame nothing.
expect "frame 44 left" "$(luma 44 20 90)" 235 255
expect "frame 44 right" "$(luma 44 300 90)" 235 255
expect "frame 52 left" "$(luma 52 100 90)" 235 255
expect "frame 52 right" "$(luma 52 200 90)" 0 20
expect "frame 59" "$(luma 59 20 90)" 0 20
[ "$failures" -eq 0 ] || exit 1
echo "transitions export: fade $first $quarter $middle $late $whole, wipe checked"
