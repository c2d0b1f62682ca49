#!/usr/bin/env bash
# Pictures of the global search (hits, the empty prompt, no hits, an item's
# preview), of a project's statistics and of the calendar's two-week and
# one-week forms, in light and dark, rendered by tools/screen_shots with
# prepared projects.
#
#   scripts/screenshots_search.sh           every shot
#   scripts/screenshots_search.sh NAME...   only those (search_light, stats_dark, ...)
#
# With DISPLAY set, the pictures come from that X server (say a virtual one:
# Xvfb :N & DISPLAY=:N scripts/screenshots_search.sh); without, from Qt's
# offscreen platform. PNGs go to build/screenshots/ (OUT overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=$ROOT/build/tools/screen_shots
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(search_light search_dark search_prompt_light search_none_dark search_preview_dark
                                  stats_light stats_dark stats_narrow_dark calendar_two_weeks_light calendar_week_dark)
platform=offscreen
[ -n "${DISPLAY:-}" ] && platform=xcb
XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=$platform "$BIN" "$OUT" "${names[@]}" 2>/dev/null
