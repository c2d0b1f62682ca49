#!/usr/bin/env bash
# Runs one of the unit programs under wine in the suite's prefix.
#   unit_case.sh STATE_DIR BIN_DIR PROGRAM [ARGS...]
set -uo pipefail
state=$1
bin=$2
program=$3
shift 3
export WINEPREFIX=$state/prefix WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=$(cat "$state/display" 2>/dev/null)
# Output through a file: wine may start helpers (the desktop process) that
# keep a pipe open long after the program ended.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
(cd "$bin" && timeout 60 wine "./$program" "$@" </dev/null >"$out" 2>&1)
rc=$?
grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'execute "dpkg' \
  -e 'apt-get install wine32' "$out"
exit $rc
