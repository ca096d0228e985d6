#!/usr/bin/env bash
# The real program on a virtual display, driven like a person drives it:
#  1. it opens a project that lies beside files of the user's whose names merely look
#     temporary, saves it and quits: every one of those files is still there;
#  2. killed with SIGKILL a few seconds after an edit, long before any timed backup, it
#     offers the edit back at the next start.
# Usage: userfiles-recovery-test.sh <program> <project_check> <fixture.vtp2> <work folder>
set -uo pipefail
program=$1 checker=$2 fixture=$3 work=$4
for tool in xvfb-run Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-deps installs it)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"
here=$(cd "$(dirname "$0")" && pwd)

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 fixture=$2 work=$3 helpers=$4
# shellcheck source=xvfb-driver.sh
source "$helpers"
home_for() { # <folder> [extra settings]: a user of the program of their own
  mkdir -p "$1/config/vetrel2" "$1/data" "$1/runtime"; chmod 700 "$1/runtime"
  printf '[Logger]\nDebuggerLogLevel=1\n%s' "${2:-}" > "$1/config/vetrel2/vetrel2.ini"
}

# Run 1: a project beside look-alike files, opened and saved.
one="$work/one"; home_for "$one"
projects="$one/projects"; mkdir -p "$projects"
cp "$fixture" "$projects/fixture.vtp2"
# A process number that has ended, as a killed save's would be.
sh -c 'exit 0' & ended=$!; wait "$ended"
lookalikes=(notes.tmp-2024-01 clip.tmp-4000-1 "clip.tmp-$ended-1" "fixture.vtp2.tmp-$ended-2" ".tmp-$ended-3" draft.tmp-7)
for name in "${lookalikes[@]}"; do echo "the user's own $name" > "$projects/$name"; done
start "$one" "$projects/fixture.vtp2"
await_window "fixture.vtp2"
await "load project"
await_preview shown
press_until "$main" "save project file : $projects/fixture.vtp2" ctrl+s
quit
for name in "${lookalikes[@]}"; do
  [ "$(cat "$projects/$name" 2>/dev/null)" = "the user's own $name" ] || fail "the user's file $name is gone"
done
ls -a "$projects" > "$work/projects.txt"

# Run 2: an edit, a kill a few seconds later, and the edit offered back. The timed
# backup would come only after ten minutes.
two="$work/two"; home_for "$two" $'[Edit]\nAutoBackupInterval=10\n'
cp "$fixture" "$two/fixture.vtp2"
start "$two" "$two/fixture.vtp2"
await_window "fixture.vtp2"
await "load project"
await_preview shown
press_until "$main" "duplicate object" Tab ctrl+d
sleep 5
kill -KILL "$pid"; wait "$pid" 2>/dev/null
compgen -G "$two/data/vetrel2/Backup/AutoBackup_*.vtp2" >/dev/null && fail "a timed backup was written: the test proves nothing"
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
xvfb-run -a -s "-screen 0 1280x800x24" "$work/inner.sh" "$program" "$fixture" "$work" "$here/xvfb-driver.sh"
status=$?
for f in "$work"/one/out*.txt "$work"/two/out*.txt; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done
[ "$status" -eq 0 ] || { echo "FAIL: the driven run ended with $status"; exit 1; }

# The recovered project holds the duplicate made five seconds before the kill.
summary=$("$checker" "$work/two/recovered.vtp2" "$work/two/recovered.vtp2") || { echo "FAIL: $summary"; exit 1; }
echo "$summary"
[[ "$summary" == *"scene 0: 2 objects"* ]] || { echo "FAIL: the edit before the kill is not back"; exit 1; }
echo "screenshot: $work/recovery.png"
