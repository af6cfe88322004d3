#!/usr/bin/env bash
# Runs a window test entry's command when every tool it needs is installed. The tests themselves skip
# where a tool is missing, and a CTest entry that skipped its cases would read as passed: a missing tool
# fails the entry instead, with one line for each.
# Usage: run_with_tools.sh <entry> <tool>... -- <command> [<argument>]...
set -u
entry=$1
shift
missing=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  command -v "$1" >/dev/null 2>&1 || missing+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  echo "$entry cannot run: no command after --" >&2
  exit 2
fi
shift
for tool in ${missing[@]+"${missing[@]}"}; do
  echo "$entry cannot run: $tool is not installed (QV_WITH_XVFB=1 scripts/setup.sh installs it, as ./test.sh does)" >&2
done
[ ${#missing[@]} -eq 0 ] || exit 1
exec "$@"
