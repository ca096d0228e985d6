# Shell helpers that drive the real program on a virtual display as a person would:
# waiting for its log lines, its windows and dialogs, pressing keys and choosing menu
# items. A script test sources them twice: outside the display, where prepare_work,
# project_fixture, on_display and expect_line serve, and again in the steps that on_display
# runs on the display, which read program and work (the test's folder) and the other names
# it hands on.
# start sets pid and log; await_window sets main and start_box; press_for_dialog and
# await_dialog set dialog.
# A script that sources them runs, as its steps do, with unset names and failed pipes as errors.
set -uo pipefail
# A sanitizer build starts and draws several times slower: its tests' registration sets
# VETREL2_WAIT_SCALE, and every wait for the program to do something lasts that many times
# longer (up to its limit: a wait still ends as soon as the awaited thing shows). Times the
# tests measure are not scaled.
wait_scale=${VETREL2_WAIT_SCALE:-1}
limit() { echo $(($1 * wait_scale)); } # <seconds or tries>
xvfb_driver=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xvfb-driver.sh
# A test whose tools are missing is skipped (77), with the reason; else it gets an empty
# work folder of its own under TMPDIR, named after the work name the test was given (the
# last part of a path), so that two runs of one test never share one. The folder is kept
# after the test, its screenshots and logs in it, and named on the test's output.
prepare_work() { # <tools...>
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/vetrel2-$(basename "$work").XXXXXX") || { echo "FAIL: no work folder"; exit 1; }
  echo "work folder: $work"
}
# A project of the tests' fixtures, with @work@ in it standing for the work folder.
project_fixture() { # <name> <copy>
  sed "s|@work@|$work|g" "$(dirname "$xvfb_driver")/../fixtures/app/$1" > "$2"
}
# Starts a virtual display of the test's own, screen (1280x800x24 unless set) its size, and
# points DISPLAY at it. Xvfb picks a free display number itself and names it only once it
# takes clients, so tests on displays run side by side and nobody waits a fixed time for
# the server. The server ends with the script.
start_display() {
  local fifo="$work/display.fifo" number=
  rm -f "$fifo" && mkfifo "$fifo" || { echo "FAIL: no pipe for the display number"; exit 1; }
  Xvfb -displayfd 3 -screen 0 "${screen:-1280x800x24}" -nolisten tcp 3>"$fifo" 2>"$work/xvfb.txt" &
  display_server=$!
  trap stop_display EXIT
  # The read ends with the number, or at once with nothing if the server dies.
  read -r -t "$(limit 60)" number <"$fifo"
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "FAIL: Xvfb gave no display"
    cat "$work/xvfb.txt"
    exit 1
  fi
  export DISPLAY=":$number"
}
stop_display() {
  [ -n "${display_server:-}" ] || return 0
  kill "$display_server" 2>/dev/null
  wait "$display_server" 2>/dev/null
  display_server=
}
# Runs the steps on stdin with these helpers on a display of their own (start_display).
# The steps read the caller's variables that are named; they are kept as work/steps.sh.
# The end of every run's log (out*.txt in work or a home folder in it) is shown; a failed
# run fails the test.
on_display() { # <names of variables...> < steps
  local status log_file
  cat > "$work/steps.sh"
  start_display
  bash -c "$(declare -p "$@")"'; . "$1"; . "$2"' steps "$xvfb_driver" "$work/steps.sh"
  status=$?
  stop_display
  for log_file in "$work"/out*.txt "$work"/*/out*.txt; do [ -f "$log_file" ] && { echo "== $log_file"; tail -n 40 "$log_file"; }; done
  # 77: the steps found the machine unable to run them (said why) and skip the test.
  [ "$status" -eq 77 ] && exit 77
  [ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }
}
# Fails the test unless the file holds a line that matches the pattern (grep's).
expect_line() { # <file> <pattern> <what is wrong otherwise>
  grep -qa -- "$2" "$1" || { echo "FAIL: $3"; exit 1; }
}

# On the display.
fail() { echo "FAIL: $*"; import -window root "$work/failure.png" 2>/dev/null; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; exit 1; }
# Waits for a text in the run's log; fails after the time-out.
await() { timeout "$(limit "${2:-60}")" bash -c "until grep -qF -- '$1' '$log'; do sleep 0.1; done" || fail "no log line '$1'"; }
logged() { timeout "$(limit "${2:-5}")" bash -c "until grep -qF -- '$1' '$log'; do sleep 0.1; done"; }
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
  for _ in $(seq 1 "$(limit "${1:-300}")"); do
    id=$(dialogs | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
await_no_dialog() {
  for _ in $(seq 1 "$(limit 300)"); do
    [ -z "$(dialogs)" ] && return 0
    sleep 0.1
  done
  fail "a dialog stays open"
}
start() { # <home> <arguments...>
  home=$1; shift
  [ -f "$home/config/vetrel2/vetrel2.ini" ] || make_home "$home"
  # The tests of the other panes click where those sit without the media explorer
  # beside them: it starts hidden unless show_explorer is set.
  local ini="$home/config/vetrel2/vetrel2.ini"
  if [ -z "${show_explorer:-}" ] && ! grep -qF '[Window.explorer:1]' "$ini" 2>/dev/null; then
    mkdir -p "$home/config/vetrel2" && printf '[Window.explorer:1]\nhide=1\n' >> "$ini"
  fi
  runs=$((${runs:-0} + 1))
  log="$home/out$runs.txt"
  # The user speaks Japanese, so the built-in texts show and the clicks land where they
  # sit, unless the test names the desktop's language (desktop_language, "" for LANG's).
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
    SDL_AUDIODRIVER=dummy LANGUAGE="${desktop_language-ja_JP}" "$program" "$@" >> "$log" 2>&1 &
  pid=$!
}
# Without rasterizer-ordered views (the software renderer of these tests) the program warns
# in a box titled as its main window before that shows, and starts on once the box is
# closed: the box is kept as start-warning.png and closed with Enter, its id left in
# start_box. The program's log says whether the device has them.
pass_start_warning() {
  local after="D3D DXGI_FORMAT_R8G8B8A8_UNORM Texture2D Supported"
  main= start_box=
  await "D3D ROVsSupported : "
  logged "D3D ROVsSupported : 0" 1 || return 0
  start_box=$(await_dialog) || fail "no warning box at start"
  [ "$(xdotool getwindowname "$start_box")" = "Vetrel Lumeda2" ] \
    || fail "the box at start is titled $(xdotool getwindowname "$start_box")"
  import -window root "$work/start-warning.png"
  press_until "$start_box" "$after" Return
}
# Waits for the program's window titled so and gives its id; the closed start-up box, which
# may stay on the display until the program's loop runs, does not count.
find_window() { # <title>
  local id
  for _ in $(seq 1 "$(limit 600)"); do
    id=$(xdotool search --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | grep -vx "${start_box:-none}" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
await_window() { # <title>
  pass_start_warning
  main=$(find_window "$1") || fail "no main window titled $1"
  await "main window opened"
  xdotool windowfocus --sync "$main" 2>/dev/null || true
}
# A user of the program of their own: config, data and runtime folders; the log at the
# debug level, which the waits read. start makes one where the home has no settings yet.
make_home() { # <folder> [more settings]
  mkdir -p "$1/config/vetrel2" "$1/data" "$1/runtime" && chmod 700 "$1/runtime"
  printf '[Logger]\nDebuggerLogLevel=1\n%s' "${2:-}" > "$1/config/vetrel2/vetrel2.ini"
}
open_project() { # <home> <project file>
  start "$1" "$2"
  await_window "$(basename "$2")"
  await "load project"
}
# Opens a copy of a project of the fixtures, kept in work, for the user of work/home.
open_fixture() { # <name>
  project_fixture "$1" "$work/$1"
  open_project "$work/home" "$work/$1"
}
# A run that changed its project ends here: quitting would ask to save it.
kill_program() {
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
}
# The window of the preview pane shown alone (tests/ui/preview/show) is left in window.
await_preview_window() {
  window=$(timeout "$(limit 60)" xdotool search --sync --onlyvisible --pid "$pid" --name '^preview$' | head -1)
  [ -n "$window" ] || fail "the preview did not show"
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
# The titles of the bar's menus, left to right, as the 1280 pixel wide window shows them.
file_x=33 edit_x=83 view_x=121 settings_x=160 other_x=204
# Opens a menu of the bar with a click on its title, again until its window shows under
# the title: a click that lands while the window is still taking the focus back from a
# dialog opens nothing.
open_menu() { # <x of its title>
  # The open menu reads the keys that reach the main window, so that window needs the
  # input focus (after a dialog closes, the focus is nowhere).
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  for _ in 1 2 3 4 5; do
    xdotool mousemove "$1" 11 click 1
    for _ in $(seq 1 "$(limit 20)"); do
      menu_window $(($1 - 40)) $(($1 + 30)) 0 60 >/dev/null && return 0
      sleep 0.05
    done
  done
  fail "the menu at $1 does not open"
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
# The same, waiting for the window to show; fails after its time.
await_menu_window() { # <min x> <max x> <min y> <max y>: prints "id x y"
  for _ in $(seq 1 "$(limit 30)"); do
    menu_window "$@" && return 0
    sleep 0.1
  done
  return 1
}
# Waits until the program no longer shows the window (a menu, a list, a tip); fails after
# its time. A click or key sent while a menu or list still shows goes to it, not beneath.
await_window_gone() { # <id>
  for _ in $(seq 1 "$(limit 30)"); do
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}
# Chooses a File menu item by keys, again until check sees its effect (a key can be lost
# as a person's can).
choose_in_file_menu() { # <check command> <keys...>
  local check=$1; shift
  for _ in 1 2 3 4 5; do
    open_menu $file_x
    xdotool key --delay 50 "$@"
    $check && return 0
    xdotool key Escape Escape Escape
  done
  fail "the File menu choice $* did nothing"
}
dialog_shown() { dialog=$(await_dialog 50); }
# Waits until the preview pane (at the top left of the main window) shows the fixture's
# white figure (shown) or no figure (blank).
await_preview() { # <shown|blank>
  local level
  for _ in $(seq 1 "$(limit 300)"); do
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
save_as() { # <project file>
  press_for_dialog "$main" ctrl+shift+s
  type_path "$dialog" "$1"
  await "save project file : $1"
  await_no_dialog
}
# File > ファイル出力 > the first writer (AVI); ファイル出力 is the eighth item the keys reach.
export_avi() { # <file>
  choose_in_file_menu dialog_shown Down Down Down Down Down Down Down Down Right Return
  type_path "$dialog" "$1"
  await "export file complete" 120
  await_no_dialog
}
# The colour of one pixel of the main window (or another, such as root), as "r,g,b" in 0..255.
pixel() { # <x> <y> [window]
  import -window "${3:-$main}" "$work/pixel.png"
  convert "$work/pixel.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
# Waits until the pixel of the main window has that colour; fails after its time, naming
# what should have brought it there (the preview by default).
await_pixel() { # <x> <y> <r,g,b> [what]
  for _ in $(seq 1 "$(limit 100)"); do
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "${4:-the preview}: the pixel at $1,$2 is $(pixel "$1" "$2"), not $3"
}
await_other_pixel() { # <x> <y> <r,g,b>: waits until the pixel is no longer that colour
  for _ in $(seq 1 "$(limit 100)"); do
    [ "$(pixel "$1" "$2")" != "$3" ] && return 0
    sleep 0.1
  done
  fail "the preview at $1,$2 stays $3"
}
# Focuses an object with a click on its row in the object list pane, then scrolls the
# setting pane down by arrow clicks on its scroll bar. The first click after a list
# closed only gives the window back its focus, as it does for a person, who clicks again
# (apart, so that the two are no double click).
focus_object() { # <object list row y> <scroll clicks>
  xdotool mousemove 1100 "$1" click 1
  sleep 1
  xdotool click 1
  sleep 1
  for _ in $(seq 1 "$2"); do xdotool mousemove 1268 467 click 1; sleep 0.1; done
  sleep 0.5
}
# The preview pane's picture area at the top left of the main window, kept as <name>-crop.png.
preview_crop() { import -window "$main" "$work/$1.png" && convert "$work/$1.png" -crop 990x330+0+25 +repage "$work/$1-crop.png"; }
# How many pixels of two crops differ clearly.
differing() { compare -metric AE -fuzz 10% "$work/$1-crop.png" "$work/$2-crop.png" null: 2>&1 | cut -d' ' -f1; }
program_ended() { timeout "$(limit 10)" tail --pid="$pid" -f /dev/null; }
quit() {
  choose_in_file_menu program_ended Up Return
  wait "$pid" || fail "the program ended with $?"
}
# Starts the program without a project after a killed run, takes the work it offers back
# and saves it. The offer is awaited in the log first, unless the third argument is empty
# (a run ended by a fault leaves no unfinished-run marker, and its offer logs no such line).
recover_and_save() { # <home> <project file> [the offer's log line]
  local offer=${3-offered for recovery}
  start "$1"
  await_window "Vetrel Lumeda2"
  [ -z "$offer" ] || await "$offer"
  box=$(await_dialog) || fail "recovery was not offered"
  import -window root "$work/recovery.png"
  press_until "$box" "load project" Return
  await_no_dialog
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  save_as "$2"
  quit
}

