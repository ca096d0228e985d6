#!/usr/bin/env bash
# A user's conf files with values out of their range in the real program on a virtual
# display: a border colour of -1 in style.conf and a negative render worker count and a
# pixel format no image can have in system.conf. The program starts all the same, shows
# its main window drawn with the shipped values, and tells of the values once: one log
# line each, and the status bar's word, which a start on the shipped values does not show.
# Usage: bad-conf-start-test.sh <program> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 work=$2
prepare_work Xvfb xdotool import convert

on_display program work <<'STEPS'
# The status bar at the foot of the main window.
footer() {
  import -window "$main" "$work/window.png"
  convert "$work/window.png" -gravity South -crop 0x20+0+0 +repage "$work/$1.png"
}
# How many pixels of the status bar are drawn in the text's light colour.
lettered() { convert "$work/$1.png" -colorspace Gray -threshold 60% -format '%[fx:int(mean*w*h)]' info:; }

# A start on the shipped values: the status bar shows no word.
start "$work/shipped"
await_window "Vetrel Lumeda2"
await "main window opened"
import -window root "$work/shipped-start.png"
footer shipped-footer
quit

home="$work/home"
make_home "$home"
printf '[Color]\nBorder=-1\n' > "$home/config/vetrel2/style.conf"
printf '[Config]\nVideoRenderWorkers=-5\nPixelFormat=999999\n' > "$home/config/vetrel2/system.conf"
start "$home"
await_window "Vetrel Lumeda2"
await "main window opened"
for told in "style.conf [Color] Border=-1 cannot be read as a colour" \
  "system.conf [Config] VideoRenderWorkers=-5 is out of its range 0 to 16" \
  "system.conf [Config] PixelFormat=999999 is no working pixel format"; do
  await "$told"
  [ "$(grep -cF -- "$told" "$log")" = 1 ] || fail "'$told' is not told once"
done
# The word comes once the start-up project is open: the status bar is taken again until it
# shows letters where the start on the shipped values showed none.
quiet=$(lettered shipped-footer)
shown=0
for _ in $(seq 1 "$(limit 100)"); do
  footer bad-footer
  [ "$(lettered bad-footer)" -gt $((quiet + 100)) ] && { shown=1; break; }
  sleep 0.1
done
import -window root "$work/bad-start.png"
[ "$shown" = 1 ] || fail "the status bar tells nothing of the values ($(lettered bad-footer) lit pixels, $quiet without them)"
quit
STEPS
echo "screenshots: $work/shipped-start.png $work/bad-start.png $work/bad-footer.png"
