#!/usr/bin/env bash
# The real program on a virtual display, driven like a person drives it:
#  1. it opens a fixture project (given a sound object here), plays a second, saves it
#     under a new name, exports an AVI through the File menu and quits; the saved project
#     loads back equal to the fixture, the AVI decodes and carries the scene's sound;
#     the preview pane shows the frame;
#  2. a drag on the timeline moves the figure out of the preview and undo brings it back;
#     killed with SIGKILL after an edit, it offers the work back at the next start.
# Usage: editor-test.sh <program> <project_check> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 checker=$2 fixture=$3 work=$4
prepare_work Xvfb xdotool import ffprobe ffmpeg
# The first run's project: the fixture's figure and, on the next layer, a tone for the
# whole scene, so that the export has sound to carry.
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" -ac 2 -c:a pcm_s16le "$work/tone.wav" \
  || { echo "FAIL: ffmpeg made no tone"; exit 1; }
project_fixture sound.vtp2 "$work/sound.vtp2"

on_display program fixture work <<'STEPS'
# Run 1: open, play, save as, export, quit.
one="$work/one"; make_home "$one"
cp "$work/sound.vtp2" "$one/fixture.vtp2"
open_project "$one" "$one/fixture.vtp2"
await_preview shown
import -window root "$work/editor.png"
press_until "$main" "playback started" space
sleep 1 # plays for a second
press_until "$main" "playback stopped at frame" space
save_as "$one/saved.vtp2"
xdotool windowfocus --sync "$main" 2>/dev/null || true
export_avi "$one/export.avi"
quit
[ -f "$one/saved.vtp2" ] || fail "no saved project"
[ -f "$one/export.avi" ] || fail "no exported AVI"

# Run 2: an edit, a kill, and the work offered back.
two="$work/two"; make_home "$two" $'[Edit]\nAutoBackupInterval=1\n'
cp "$fixture" "$two/fixture.vtp2"
open_project "$two" "$two/fixture.vtp2"
await_preview shown
# A drag on the timeline moves the figure's object along Layer1, away from the frame the
# preview shows; undo brings it back.
xdotool mousemove --window "$main" 120 432 mousedown 1
for x in 140 180 220 260 300 340; do xdotool mousemove --window "$main" "$x" 432; sleep 0.05; done
xdotool mouseup 1
await_preview blank
press_until "$main" "Undo:" ctrl+z
await_preview shown
press_until "$main" "duplicate object" Tab ctrl+d
# The automatic backup runs once a minute. Its log line comes before the file is written,
# so the kill waits for the backup in place: killed while it is being written, the run
# leaves only a temporary file, and nothing is offered.
await "auto backup :" 150
timeout "$(limit 60)" bash -c "until compgen -G '$two/data/vetrel2/Backup/AutoBackup_*.vtp2' >/dev/null; do sleep 0.1; done" \
  || fail "the automatic backup was not written"
kill_program
recover_and_save "$two" "$two/recovered.vtp2"
STEPS

# The saved project is the fixture's project.
"$checker" "$work/sound.vtp2" "$work/one/saved.vtp2" || { echo "FAIL: the saved project differs from the fixture"; exit 1; }
# The export decodes: a video stream whose every frame ffmpeg can read.
streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$work/one/export.avi")
[[ "$streams" == *video* ]] || { echo "FAIL: no video stream in the export ($streams)"; exit 1; }
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/one/export.avi")
[ "${frames:-0}" -eq 60 ] || { echo "FAIL: the export has ${frames:-0} frames, not 60"; exit 1; }
ffmpeg -v error -i "$work/one/export.avi" -f null - || { echo "FAIL: the export does not decode"; exit 1; }
# The export carries the scene's sound: stereo, at least a packet for every frame (ffmpeg
# reads a frame's sound chunk in pieces), and not silence.
audio=$(ffprobe -v error -count_packets -select_streams a:0 -show_entries stream=channels,nb_read_packets -of csv=p=0 "$work/one/export.avi")
[ "${audio%%,*}" = 2 ] && [ "${audio##*,}" -ge 60 ] 2>/dev/null \
  || { echo "FAIL: the export's sound stream is '$audio', not 2 channels in at least 60 packets"; exit 1; }
loudest=$(ffmpeg -v info -i "$work/one/export.avi" -map 0:a -af volumedetect -f null - 2>&1 | sed -n 's/.*max_volume: \(-\?[0-9.]*\) dB.*/\1/p')
[ -n "$loudest" ] && awk -v v="$loudest" 'BEGIN { exit !(v > -30) }' \
  || { echo "FAIL: the export's sound is silent (loudest ${loudest:-none} dB)"; exit 1; }
# The recovered project holds the duplicate made before the kill.
summary=$("$checker" "$work/two/recovered.vtp2" "$work/two/recovered.vtp2") || { echo "FAIL: $summary"; exit 1; }
echo "$summary"
[[ "$summary" == *"scene 0: 2 objects"* ]] || { echo "FAIL: the work before the kill is not back"; exit 1; }
echo "screenshots: $work/editor.png $work/recovery.png"
