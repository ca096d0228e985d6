#!/usr/bin/env bash
# Runs a link with --print-gc-sections and keeps the sections the linker drops, one line
# each, in the file named first; the link's other messages go on to the build's output.
# Usage: collect-unreached.sh <list> <link command...>
set -euo pipefail
list=$1
shift
messages=$(mktemp)
trap 'rm -f "$messages"' EXIT
status=0
"$@" 2>"$messages" || status=$?
grep -F "removing unused section" "$messages" >"$list.new" || true
grep -vF "removing unused section" "$messages" >&2 || true
if [ "$status" -ne 0 ]; then
  rm -f "$list.new"
  exit "$status"
fi
mv "$list.new" "$list"
