#!/usr/bin/env bash
# A request to end (SIGTERM, SIGHUP, SIGINT: a desktop logging out, a closed terminal,
# Ctrl+C) that comes while a box of the start-up waits, before the main window takes
# requests, in the real program on a virtual display. Each ends the program by its signal
# at once; nothing the start-up reached is changed, so the work an earlier run left (the
# recover file waiting for its question) is still offered at the next start.
# Usage: start-signals-test.sh <program> <reader plug-in> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 plugin=$2 work=$3
prepare_work Xvfb xdotool import convert

on_display program plugin work <<'STEPS'
# Waits for the program's end and leaves its status in status (128 + the signal that ended it).
await_end() {
  timeout "$(limit 30)" tail --pid="$pid" -f /dev/null || fail "the program did not end on its signal"
  wait "$pid"
  status=$?
}
# Sends the signal while the box is open and checks that it alone ended the program.
end_with() { # <signal name> <signal number> <what the box is>
  kill -"$1" "$pid"
  await_end
  [ "$status" -eq $((128 + $2)) ] || fail "SIG$1 at $3: the program ended with $status"
  grep -qF "vetrel2 stopped: signal $2 came before the main window took requests" "$log" \
    || fail "SIG$1 at $3: the end does not say why"
}

# The warning about the graphics device, the first box of a start on a software renderer.
one="$work/one"; make_home "$one"
start "$one"
main=
await "D3D ROVsSupported : "
if logged "D3D ROVsSupported : 0" 1; then
  box=$(await_dialog) || fail "no warning box at start"
  import -window root "$work/warning.png"
  end_with TERM 15 "the warning box"
else
  echo "note: the renderer has rasterizer-ordered views, so no warning box shows"
  kill_program
fi

# The recovery question, over the main window, with the work of a run that did not end.
two="$work/two"; make_home "$two"
printf '%s\n' '[scene.0]' scene=0 name=Root video.width=320 video.height=180 video.rate=30 video.scale=1 \
  audio.rate=44100 '[0]' layer=0 frame=0,59 '[0.0]' effect.name=図形 '[0.1]' effect.name=標準描画 \
  > "$two/config/vetrel2/recover.vtp2"
cp "$two/config/vetrel2/recover.vtp2" "$work/waiting.vtp2"
start "$two"
await_window "Vetrel Lumeda2"
box=$(await_dialog) || fail "recovery was not offered"
import -window root "$work/recovery.png"
end_with HUP 1 "the recovery question"
cmp -s "$two/config/vetrel2/recover.vtp2" "$work/waiting.vtp2" || fail "the recover file did not stay as it was"
[ -z "$(ls "$two/data/vetrel2/Backup" 2>/dev/null)" ] || fail "the recover file was moved to the backups"

# The trust question of a plug-in that is new to the user.
three="$work/three"; make_home "$three"
mkdir -p "$three/data/vetrel2/Plugin"
cp "$plugin" "$three/data/vetrel2/Plugin/"
start "$three"
pass_start_warning
box=$(await_dialog) || fail "the new plug-in was not asked about"
import -window root "$work/trust.png"
end_with INT 2 "the trust question"
! grep -qF "$(basename "$plugin")" "$three/config/vetrel2/module.ini" 2>/dev/null \
  || fail "the unanswered plug-in was written as trusted"
STEPS
echo "screenshots: $work/warning.png $work/recovery.png $work/trust.png"
