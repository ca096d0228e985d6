#!/usr/bin/env bash
# The language of the real program on a virtual display. A user whose desktop speaks
# English (LANG=en_US.UTF-8) and who never chose a language gets the shipped English
# file: the titles of the menu bar and of every pane, as the program logs them when it
# shows the bar, hold no Japanese, and the settings file keeps English as the choice.
# The same user with Default chosen keeps the built-in Japanese titles.
# Usage: english-titles-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert

on_display program work <<'STEPS'
# The bar's and the panes' titles of the last time the bar was shown.
titles() { grep -F '[Window::WindowService::changeLanguage] menu bar: ' "$log" | tail -1 | sed 's/.*menu bar: //'; }

unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
desktop_language=""
start "$work/english"
await_window "Vetrel Lumeda2"
await "main window opened"
import -window root "$work/english.png"
shown=$(titles)
echo "English desktop: $shown"
case "$shown" in "File | Edit | View | Settings | Other; panes: "*) ;; *) fail "the menu bar is not in English: $shown" ;; esac
if printf '%s' "$shown" | LC_ALL=C.UTF-8 grep -qP '[\x{3000}-\x{30ff}\x{3400}-\x{9fff}\x{ff00}-\x{ffef}]'; then
  fail "Japanese left in the titles: $shown"
fi
file_x=20 # "File" is narrower than its Japanese title
quit
file_x=33

make_home "$work/default" $'[Translate]\nLanguage=\n'
start "$work/default"
await_window "Vetrel Lumeda2"
await "main window opened"
shown=$(titles)
echo "Default chosen: $shown"
case "$shown" in "ファイル | 編集 | 表示 | 設定 | その他; panes: "*レイヤー編集*) ;; *) fail "Default does not show the built-in titles: $shown" ;; esac
quit
STEPS
language() { awk '{ sub(/\r$/, "") } $0 == "[Translate]" { in_s = 1; next } /^\[/ { in_s = 0 } in_s && /^Language=/ { print }' "$1"; }
[ "$(language "$work/english/config/vetrel2/vetrel2.ini")" = Language=English ] \
  || { echo "FAIL: the automatic choice is not kept as English in the settings file"; exit 1; }
[ "$(language "$work/default/config/vetrel2/vetrel2.ini")" = Language= ] \
  || { echo "FAIL: Default is not kept in the settings file"; exit 1; }
echo "screenshot: $work/english.png"
