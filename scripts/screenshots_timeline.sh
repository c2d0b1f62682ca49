#!/usr/bin/env bash
# Pictures of the timeline, its event menu, the new-event form and the
# project calendar with a prepared project, in light and dark. These screens
# lie behind the project list, so tools/screen_shots renders them directly in
# the application's root instead of clicking through the program.
#
#   scripts/screenshots_timeline.sh           every shot
#   scripts/screenshots_timeline.sh NAME...   only those (timeline_light, calendar_dark, ...)
#
# PNGs go to build/screenshots/ (OUT overrides); AMB_LANG picks the language (en).
# With DISPLAY set the pictures come from that X server (a virtual one: Xvfb
# :N & DISPLAY=:N ...), else from Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=$ROOT/build/tools/screen_shots
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
platform=offscreen
[ -n "${DISPLAY:-}" ] && platform=xcb
XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=$platform "$BIN" "$OUT" "$@" 2>/dev/null
