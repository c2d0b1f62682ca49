#!/usr/bin/env bash
# Pictures of the event page (content, information and reminders tabs, the
# reminder sheet, the notes screen and the all-reminders screen), light and
# dark, under a virtual display, each run with a fresh home.
#
#   scripts/screenshots_event.sh [language]
#
# PNGs go to build/screenshots/ (OUT overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=$ROOT/build/tests/eventpage/event_page_shots
LANGUAGE=${1:-en}
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
for mode in light dark; do
    home=$(mktemp -d)
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb AMBRELITH_SYSTEM_THEME=light \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$BIN" "$OUT" "$mode" "$LANGUAGE"
    rm -rf "$home"
done
ls "$OUT"/*_light.png "$OUT"/*_dark.png 2>/dev/null | grep -E 'event_|notes_|all_reminders_'
