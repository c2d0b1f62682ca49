#!/usr/bin/env bash
# Builds and starts Ambrelith. Without a display it runs under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x900x24" ./build/bundle/ambrelith "$@"
fi
exec ./build/bundle/ambrelith "$@"
