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
cd "$bin" && timeout 60 wine "./$program" "$@" </dev/null 2>&1 | grep -v -e 'wine32 is missing' -e 'multiarch needs' \
  -e 'dpkg --add-architecture' -e 'execute "dpkg' -e 'apt-get install wine32'
exit "${PIPESTATUS[0]}"
