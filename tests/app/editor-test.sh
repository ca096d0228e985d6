#!/usr/bin/env bash
# The real program on a virtual display, driven like a person drives it:
#  1. it opens a fixture project (given a sound object here), plays a second, saves it
#     under a new name, exports an AVI through the File menu and quits; the saved project
#     loads back equal to the fixture, the AVI decodes and carries the scene's sound;
#     the preview pane shows the frame;
#  2. a drag on the timeline moves the figure out of the preview and undo brings it back;
#     killed with SIGKILL after an edit, it offers the work back at the next start.
# Usage: editor-test.sh <program> <project_check> <fixture.vtp2> <work folder>
set -uo pipefail
program=$1 checker=$2 fixture=$3 work=$4
for tool in xvfb-run Xvfb xdotool import ffprobe ffmpeg; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"
# The first run's project: the fixture's figure and, on the next layer, a tone for the
# whole scene, so that the export has sound to carry.
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" -ac 2 -c:a pcm_s16le "$work/tone.wav" \
  || { echo "FAIL: ffmpeg made no tone"; exit 1; }
cp "$fixture" "$work/sound.vtp2"
cat >> "$work/sound.vtp2" <<SOUND
[1]
layer=1
frame=0,59
[1.0]
effect.name=音声ファイル
ファイル=$work/tone.wav
[1.1]
effect.name=音声再生
SOUND

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 fixture=$2 work=$3 sound=$4
fail() { echo "FAIL: $*"; import -window root "$work/failure.png" 2>/dev/null; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; exit 1; }
# Waits for a text in the run's log; fails after the time-out.
await() { timeout "${2:-60}" bash -c "until grep -qF -- '$1' '$log'; do sleep 0.1; done" || fail "no log line '$1'"; }
logged() { timeout "${2:-5}" bash -c "until grep -qF -- '$1' '$log'; do sleep 0.1; done"; }
# Presses keys until the log shows their effect: a key pressed while the window is still
# taking the focus is lost, as it would be for a person, who presses it again.
press_until() { # <window> <log text> <keys...>
  local window=$1 text=$2; shift 2
  for _ in 1 2 3 4; do
    keys "$window" "$@"
    logged "$text" 5 && return 0
  done
  fail "keys $* had no effect ('$text' not logged)"
}
# Presses keys until a dialog shows; its id is left in dialog.
press_for_dialog() { # <window> <keys...>
  local window=$1; shift
  for _ in 1 2 3 4; do
    keys "$window" "$@"
    dialog=$(await_dialog 50) && return 0
  done
  fail "keys $* opened no dialog"
}
# The program's dialogs and boxes: its windows with a title of their own. Menus and
# tooltips carry the program's name.
dialogs() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | while read -r w; do
    [ "$w" = "$main" ] && continue
    name=$(xdotool getwindowname "$w" 2>/dev/null)
    [ -n "$name" ] && [ "$name" != vetrel2 ] && echo "$w"
  done
}
# Waits until the program shows a dialog or a box and gives its id.
await_dialog() { # [tenths of a second to wait]
  local id
  for _ in $(seq 1 "${1:-300}"); do
    id=$(dialogs | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
await_no_dialog() {
  for _ in $(seq 1 300); do
    [ -z "$(dialogs)" ] && return 0
    sleep 0.1
  done
  fail "a dialog stays open"
}
start() { # <home> <arguments...>
  home=$1; shift
  runs=$((${runs:-0} + 1))
  log="$home/out$runs.txt"
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
    SDL_AUDIODRIVER=dummy "$program" "$@" >> "$log" 2>&1 &
  pid=$!
}
await_window() { # <title>
  main=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name "$1" | head -1)
  [ -n "$main" ] || fail "no main window titled $1"
  await "main window opened"
  xdotool windowfocus --sync "$main" 2>/dev/null || true
}
# Keys go to the window with the input focus, as a keyboard's do.
keys() { # <window> <keys...>
  local window=$1; shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 30 "$@"
}
type_path() { # <dialog> <path>: the file name field has the focus when a file dialog opens
  keys "$1" ctrl+a && xdotool type --delay 5 "$2" && xdotool key Return
}
# Opens the File menu with a click on its title; a click that lands while the window is
# still taking the focus back from a dialog opens nothing, so it is tried again.
open_file_menu() {
  # The open menu reads the keys that reach the main window, so that window needs the
  # input focus (after a dialog closes, the focus is nowhere).
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  for _ in 1 2 3 4 5; do
    xdotool mousemove 33 11 click 1
    for _ in $(seq 1 20); do
      file_menu_shown && return 0
      sleep 0.05
    done
  done
  fail "the File menu does not open"
}
# The program's menu windows (they carry its name) whose top-left corner lies in the box.
menu_window() { # <min x> <max x> <min y> <max y>: prints "id x y"
  local w geometry
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = vetrel2 ] || continue
    geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | grep Position)
    if [[ "$geometry" =~ Position:\ ([0-9]+),([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -ge "$1" ] \
      && [ "${BASH_REMATCH[1]}" -le "$2" ] && [ "${BASH_REMATCH[2]}" -ge "$3" ] && [ "${BASH_REMATCH[2]}" -le "$4" ]; then
      echo "$w ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
      return 0
    fi
  done
  return 1
}
# The File menu's window lies right under its title in the menu bar.
file_menu_shown() { menu_window 0 40 0 60 >/dev/null; }
# Chooses a File menu item by keys, again until check sees its effect (a key can be lost
# as a person's can).
choose_in_file_menu() { # <check command> <keys...>
  local check=$1; shift
  for _ in 1 2 3 4 5; do
    open_file_menu
    xdotool key --delay 50 "$@"
    $check && return 0
    xdotool key Escape Escape Escape
  done
  fail "the File menu choice $* did nothing"
}
export_dialog_shown() { dialog=$(await_dialog 50); }
# Waits until the preview pane (at the top left of the main window) shows the fixture's
# white figure (shown) or no figure (blank).
await_preview() { # <shown|blank>
  local level
  for _ in $(seq 1 300); do
    import -window "$main" "$work/preview.png"
    level=$(convert "$work/preview.png" -crop 990x330+0+25 -colorspace Gray -format '%[fx:maxima]' info:)
    if awk "BEGIN { exit !(${level:-0} > 0.9) }"; then
      [ "$1" = shown ] && return 0
    else
      [ "$1" = blank ] && return 0
    fi
    sleep 0.1
  done
  fail "the preview pane is not $1"
}
program_ended() { timeout 10 tail --pid="$pid" -f /dev/null; }
quit() {
  choose_in_file_menu program_ended Up Return
  wait "$pid" || fail "the program ended with $?"
}

# Run 1: open, play, save as, export, quit.
one="$work/one"; mkdir -p "$one/config/vetrel2" "$one/data" "$one/runtime"; chmod 700 "$one/runtime"
printf '[Logger]\nDebuggerLogLevel=1\n' > "$one/config/vetrel2/vetrel2.ini"
cp "$sound" "$one/fixture.vtp2"
start "$one" "$one/fixture.vtp2"
await_window "fixture.vtp2"
await "load project"
await_preview shown
import -window root "$work/editor.png"
press_until "$main" "playback started" space
sleep 1 # plays for a second
press_until "$main" "playback stopped at frame" space
press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$one/saved.vtp2"
await "save project file : $one/saved.vtp2"
await_no_dialog
xdotool windowfocus --sync "$main" 2>/dev/null || true
# File > ファイル出力 > the first writer (AVI).
# ファイル出力 is the eighth item the keys reach, after 新規作成.
choose_in_file_menu export_dialog_shown Down Down Down Down Down Down Down Down Right Return
type_path "$dialog" "$one/export.avi"
await "export file complete" 120
await_no_dialog
quit
[ -f "$one/saved.vtp2" ] || fail "no saved project"
[ -f "$one/export.avi" ] || fail "no exported AVI"

# Run 2: an edit, a kill, and the work offered back.
two="$work/two"; mkdir -p "$two/config/vetrel2" "$two/data" "$two/runtime"; chmod 700 "$two/runtime"
printf '[Logger]\nDebuggerLogLevel=1\n[Edit]\nAutoBackupInterval=1\n' > "$two/config/vetrel2/vetrel2.ini"
cp "$fixture" "$two/fixture.vtp2"
start "$two" "$two/fixture.vtp2"
await_window "fixture.vtp2"
await "load project"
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
timeout 60 bash -c "until compgen -G '$two/data/vetrel2/Backup/AutoBackup_*.vtp2' >/dev/null; do sleep 0.1; done" \
  || fail "the automatic backup was not written"
kill -KILL "$pid"; wait "$pid" 2>/dev/null
start "$two"
await_window "Vetrel Lumeda2"
await "offered for recovery"
box=$(await_dialog) || fail "recovery was not offered"
import -window root "$work/recovery.png"
press_until "$box" "load project" Return
await_no_dialog
xdotool windowfocus --sync "$main" 2>/dev/null || true
press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$two/recovered.vtp2"
await "save project file : $two/recovered.vtp2"
quit
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/inner.sh" "$program" "$fixture" "$work" "$work/sound.vtp2"
status=$?
for f in "$work"/one/out*.txt "$work"/two/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 60 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }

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
