# Shell helpers that drive the real program on a virtual display as a person would:
# waiting for its log lines, its windows and dialogs, pressing keys and choosing menu
# items. Sourced by the script tests; they set work (the test's folder) and program.
# start sets pid and log; await_window sets main; press_for_dialog and await_dialog set dialog.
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
  # The tests of the other panes click where those sit without the media explorer
  # beside them: it starts hidden unless show_explorer is set.
  local ini="$home/config/vetrel2/vetrel2.ini"
  if [ -z "${show_explorer:-}" ] && ! grep -qF '[Window.explorer:1]' "$ini" 2>/dev/null; then
    mkdir -p "$home/config/vetrel2" && printf '[Window.explorer:1]\nhide=1\n' >> "$ini"
  fi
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
# The preview pane's picture area at the top left of the main window, kept as <name>-crop.png.
preview_crop() { import -window "$main" "$work/$1.png" && convert "$work/$1.png" -crop 990x330+0+25 +repage "$work/$1-crop.png"; }
# How many pixels of two crops differ clearly.
differing() { compare -metric AE -fuzz 10% "$work/$1-crop.png" "$work/$2-crop.png" null: 2>&1 | cut -d' ' -f1; }
program_ended() { timeout 10 tail --pid="$pid" -f /dev/null; }
quit() {
  choose_in_file_menu program_ended Up Return
  wait "$pid" || fail "the program ended with $?"
}

