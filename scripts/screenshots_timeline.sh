#!/usr/bin/env bash
# Pictures of the timeline (also of an album of photos taken at one moment),
# its event menu, the new-event form, the project calendar, the videos,
# documents and audios pagers with their add forms, and
# the export screen, with prepared projects, in light and dark. These screens
# lie behind the project list, so tools/screen_shots renders them directly in
# the application's root instead of clicking through the program.
#
#   scripts/screenshots_timeline.sh           every shot
#   scripts/screenshots_timeline.sh NAME...   only those (timeline_light, calendar_dark, ...)
#
# PNGs go to build/screenshots/ (OUT overrides); AMB_LANG picks the language (en).
# With DISPLAY set the pictures come from that X server (a virtual one: Xvfb
# :N & DISPLAY=:N ...), else from Qt's offscreen platform.
# QT_QPA_PLATFORM chooses the platform outright.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=$ROOT/build/tools/screen_shots
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
platform=${QT_QPA_PLATFORM:-offscreen}
[ -n "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] && platform=xcb
XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=$platform "$BIN" "$OUT" "$@" 2>/dev/null
