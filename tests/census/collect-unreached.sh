#!/usr/bin/env bash
# Runs a link with --print-gc-sections and keeps the code sections the linker drops, one
# line each, in the file named first, and beside it (<list>.kept) the code sections it keeps:
# an overload or a constructor's other variant that stays tells a function is reached.
# The link's other messages go on to the build's output.
# Usage: collect-unreached.sh <list> <link command...>
set -euo pipefail
list=$1
shift
messages=$(mktemp)
map=$(mktemp)
trap 'rm -f "$messages" "$map"' EXIT
status=0
"$@" -Wl,-Map="$map" 2>"$messages" || status=$?
grep -F "removing unused section" "$messages" >"$list.new" || true
grep -vF "removing unused section" "$messages" >&2 || true
if [ "$status" -ne 0 ]; then
  rm -f "$list.new"
  exit "$status"
fi
awk '/^Linker script and memory map/ { on = 1 } on && /^ \.text\./ { print $1 }' "$map" | sort -u >"$list.kept"
mv "$list.new" "$list"
