#!/usr/bin/env bash
# Pictures of the conversation import, list, viewer and shared-file chooser
# with prepared data, light and dark, in English and Chinese, drawn on a
# virtual X display of their own.
#
#   scripts/screenshots_conversations.sh [NAME...]
#
# PNGs go to build/screenshots/ (OUT overrides); DISPLAY_NUM picks the
# virtual display (13).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=$ROOT/build/tools/conversation_shots
NUM=${DISPLAY_NUM:-13}
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
Xvfb ":$NUM" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB' EXIT
sleep 1
for lang in en zh; do
  DISPLAY=":$NUM" XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=xcb AMB_LANG=$lang "$BIN" "$OUT" "$@" 2>/dev/null
done
