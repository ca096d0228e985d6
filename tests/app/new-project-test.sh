#!/usr/bin/env bash
# A video made from nothing in the real program on a virtual display, as a new user
# makes it: started without a project, File > new project at 1280x720 and 30 fps, a
# text object added from the timeline's menu and "Hello" typed into the text pane, an
# image object added, the project saved and exported as AVI. The saved project opens
# again equal to itself, ffprobe reads the AVI and one of its frames shows the text.
# Usage: new-project-test.sh <program> <project_check> <work folder>
set -uo pipefail
program=$1 checker=$2 work=$3
for tool in xvfb-run Xvfb xdotool import convert ffprobe ffmpeg; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 work=$2
fail() { echo "FAIL: $*"; import -window root "$work/failure.png" 2>/dev/null; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; exit 1; }
await() { timeout "${2:-60}" bash -c "until grep -qF -- '$1' '$log'; do sleep 0.1; done" || fail "no log line '$1'"; }
logged() { timeout "${2:-5}" bash -c "until grep -qF -- '$1' '$log'; do sleep 0.1; done"; }
shot() { import -window root "$work/$1.png"; }
keys() { # <window> <keys...>: keys go to the window with the input focus
  local window=$1; shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 40 "$@"
}
# Presses keys until the log shows their effect (a key pressed while the window is still
# taking the focus is lost, as a person's would be, who presses it again).
press_until() { # <window> <log text> <keys...>
  local window=$1 text=$2; shift 2
  for _ in 1 2 3 4; do
    keys "$window" "$@"
    logged "$text" 5 && return 0
  done
  fail "keys $* had no effect ('$text' not logged)"
}
# The program's dialogs and boxes: its windows with a title of their own (menus and
# tooltips carry the program's name).
dialogs() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | while read -r w; do
    [ "$w" = "$main" ] && continue
    name=$(xdotool getwindowname "$w" 2>/dev/null)
    [ -n "$name" ] && [ "$name" != vetrel2 ] && echo "$w"
  done
}
await_dialog() { # [tenths of a second]: prints the id of the dialog that shows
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
# The program's menu windows (they carry its name) whose top-left corner lies in the box.
menu_window() { # <min x> <max x> <min y> <max y>
  local w geometry
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = vetrel2 ] || continue
    geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | grep Position)
    if [[ "$geometry" =~ Position:\ ([0-9]+),([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -ge "$1" ] \
      && [ "${BASH_REMATCH[1]}" -le "$2" ] && [ "${BASH_REMATCH[2]}" -ge "$3" ] && [ "${BASH_REMATCH[2]}" -le "$4" ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
any_menu_shown() { menu_window 0 4000 0 4000 >/dev/null; }
type_path() { # <dialog> <path>: the file name field has the focus when a file dialog opens
  keys "$1" ctrl+a && xdotool type --delay 5 "$2" && xdotool key Return
}
press_for_dialog() { # <window> <keys...>
  local window=$1; shift
  for _ in 1 2 3 4; do
    keys "$window" "$@"
    dialog=$(await_dialog 50) && return 0
  done
  fail "keys $* opened no dialog"
}
file_menu_shown() { menu_window 0 40 0 60 >/dev/null; }
open_file_menu() {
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
edit_menu_shown() { menu_window 60 110 0 60 >/dev/null; }
open_edit_menu() {
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  for _ in 1 2 3 4 5; do
    xdotool mousemove 83 11 click 1
    for _ in $(seq 1 20); do
      edit_menu_shown && return 0
      sleep 0.05
    done
  done
  fail "the Edit menu does not open"
}
# Chooses a File menu item by keys, again until check sees its effect.
choose_in_file_menu() { # <check command> <keys...>
  local check=$1; shift
  for _ in 1 2 3 4 5; do
    open_file_menu
    xdotool key --delay 60 "$@"
    $check && return 0
    xdotool key Escape Escape Escape
  done
  fail "the File menu choice $* did nothing"
}
dialog_shown() { dialog=$(await_dialog 50); }
# Opens the timeline's menu with a right click at x, y of the main window.
timeline_menu() { # <x> <y>
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$main" "$1" "$2" click 3
    for _ in $(seq 1 20); do
      any_menu_shown && return 0
      sleep 0.05
    done
  done
  fail "the timeline's menu does not open"
}
# Adds an object from the timeline's menu > メディアオブジェクトを追加, the entry reached by
# that many Down keys, and waits for it.
add_object() { # <x> <y> <downs> <log text>
  local x=$1 y=$2 downs=$3 text=$4
  for _ in 1 2 3; do
    timeline_menu "$x" "$y"
    xdotool key --delay 60 Down Right $(printf 'Down %.0s' $(seq 1 "$downs")) Return
    logged "$text" 5 && return 0
    xdotool key Escape Escape Escape
  done
  fail "no object was added ($text)"
}
program_ended() { timeout 10 tail --pid="$pid" -f /dev/null; }
quit() {
  choose_in_file_menu program_ended Up Return
  wait "$pid" || fail "the program ended with $?"
}

home="$work/home"; mkdir -p "$home/config/vetrel2" "$home/data" "$home/runtime"; chmod 700 "$home/runtime"
# The clicks below land where the panes sit without the media explorer beside them.
printf '[Logger]\nDebuggerLogLevel=1\n[Window.explorer:1]\nhide=1\n' > "$home/config/vetrel2/vetrel2.ini"

# Run 1: a new project from nothing.
start "$home"
await_window "Vetrel Lumeda2"
shot 01-started
choose_in_file_menu dialog_shown Down Return
# The first box (the width) has the focus; Tab walks the boxes in order: width, height,
# frame rate, sampling rate, colour, OK.
keys "$dialog" ctrl+a 1 2 8 0 Tab ctrl+a 7 2 0 Tab ctrl+a 3 0
shot 02-new-project-dialog
keys "$dialog" Tab Tab Tab space
await "create project file"
await_no_dialog
shot 03-new-project
# A text object at the start of the first layer, from the timeline's menu.
add_object 100 432 4 "create object [テキスト]"
# Edit > メディア操作 > テキストを編集 opens the text pane with the focus in it: from the
# menu's end, Up passes キャッシュを破棄, 元に戻す (やり直し is greyed) to メディア操作, whose
# last item it is.
open_edit_menu
xdotool key --delay 80 Up Up Up Right Up Return
sleep 1
xdotool type --delay 100 "Hello"
sleep 1
shot 04-text-typed
# An image object on the second layer.
add_object 100 458 1 "create object [画像ファイル]"
shot 05-image-object
# The new project has no file yet: saving asks for one.
press_for_dialog "$main" ctrl+s
type_path "$dialog" "$work/made.vtp2"
await "save project file : $work/made.vtp2"
await_no_dialog
# File > ファイル出力 > the first writer (AVI).
choose_in_file_menu dialog_shown Down Down Down Down Down Down Down Down Right Return
type_path "$dialog" "$work/made.avi"
await "export file complete" 120
await_no_dialog
shot 06-exported
quit

# Run 2: the saved project opens again and is saved under another name.
start "$home" "$work/made.vtp2"
await_window "made.vtp2"
await "load project"
shot 07-reopened
press_for_dialog "$main" ctrl+shift+s
type_path "$dialog" "$work/again.vtp2"
await "save project file : $work/again.vtp2"
await_no_dialog
quit
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/inner.sh" "$program" "$work"
status=$?
for f in "$work"/home/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }

project="$work/made.vtp2"
for line in video.width=1280 video.height=720 video.rate=30 video.scale=1; do
  grep -qa "^$line" "$project" || { echo "FAIL: the saved project lacks $line"; exit 1; }
done
grep -qa "Hello" "$project" || { echo "FAIL: the typed text is not in the saved project"; exit 1; }
summary=$("$checker" "$project" "$work/again.vtp2") || { echo "FAIL: the reopened project differs: $summary"; exit 1; }
echo "$summary"
[[ "$summary" == *"scene 0: 2 objects"* ]] || { echo "FAIL: the project does not hold the text and the image"; exit 1; }

video=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate -of csv=p=0 "$work/made.avi")
[ "$video" = "1280,720,30/1" ] || { echo "FAIL: the export is $video, not 1280x720 at 30 fps"; exit 1; }
ffmpeg -v error -i "$work/made.avi" -vf "select=eq(n\,10)" -frames:v 1 "$work/frame.png" || { echo "FAIL: no frame 10"; exit 1; }
# White text in the middle of a black frame: bright pixels there, none at the edges.
middle=$(convert "$work/frame.png" -crop 400x120+440+300 -colorspace Gray -format '%[fx:maxima]' info:)
edge=$(convert "$work/frame.png" -crop 200x100+0+0 -colorspace Gray -format '%[fx:maxima]' info:)
awk "BEGIN { exit !($middle > 0.9 && $edge < 0.1) }" || { echo "FAIL: frame 10 does not show the text (middle $middle, edge $edge)"; exit 1; }
echo "screenshots: $work/*.png"
