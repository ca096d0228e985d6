#!/usr/bin/env bash
# The real program on a virtual display, driven like a person drives it:
#  1. it opens a project that lies beside files of the user's whose names merely look
#     temporary, saves it and quits: every one of those files is still there;
#  2. killed with SIGKILL a few seconds after an edit, long before any timed backup, it
#     offers the edit back at the next start.
# Usage: userfiles-recovery-test.sh <program> <project_check> <fixture.vtp2> <work name>
. "$(dirname "$0")/xvfb-driver.sh"
program=$1 checker=$2 fixture=$3 work=$4
prepare_work Xvfb xdotool import convert

on_display program fixture work <<'STEPS'
# Run 1: a project beside look-alike files, opened and saved.
one="$work/one"; make_home "$one"
projects="$one/projects"; mkdir -p "$projects"
cp "$fixture" "$projects/fixture.vtp2"
# A process number that has ended, as a killed save's would be.
sh -c 'exit 0' & ended=$!; wait "$ended"
lookalikes=(notes.tmp-2024-01 clip.tmp-4000-1 "clip.tmp-$ended-1" "fixture.vtp2.tmp-$ended-2" ".tmp-$ended-3" draft.tmp-7)
for name in "${lookalikes[@]}"; do echo "the user's own $name" > "$projects/$name"; done
open_project "$one" "$projects/fixture.vtp2"
await_preview shown
press_until "$main" "save project file : $projects/fixture.vtp2" ctrl+s
quit
for name in "${lookalikes[@]}"; do
  [ "$(cat "$projects/$name" 2>/dev/null)" = "the user's own $name" ] || fail "the user's file $name is gone"
done
ls -a "$projects" > "$work/projects.txt"

# Run 2: an edit, a kill a few seconds later, and the edit offered back. The timed
# backup would come only after ten minutes.
two="$work/two"; make_home "$two" $'[Edit]\nAutoBackupInterval=10\n'
cp "$fixture" "$two/fixture.vtp2"
open_project "$two" "$two/fixture.vtp2"
await_preview shown
press_until "$main" "duplicate object" Tab ctrl+d
sleep 5
kill_program
compgen -G "$two/data/vetrel2/Backup/AutoBackup_*.vtp2" >/dev/null && fail "a timed backup was written: the test proves nothing"
recover_and_save "$two" "$two/recovered.vtp2"
STEPS

# The recovered project holds the duplicate made five seconds before the kill.
summary=$("$checker" "$work/two/recovered.vtp2" "$work/two/recovered.vtp2") || { echo "FAIL: $summary"; exit 1; }
echo "$summary"
[[ "$summary" == *"scene 0: 2 objects"* ]] || { echo "FAIL: the edit before the kill is not back"; exit 1; }
echo "screenshot: $work/recovery.png"
