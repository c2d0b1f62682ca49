#!/usr/bin/env bash
# Builds everything, the Windows program too, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
stage() { local t=$SECONDS; "$@"; echo "test.sh: '$*' took $((SECONDS - t)) s"; }
stage bash scripts/build.sh
# The Windows toolkit is built on first use and cached after.
stage bash scripts/build-windows.sh
export AMB_REQUIRE_WINDOWS_BUILD=1
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cd build
stage ctest --output-on-failure -j"$jobs" --timeout 900
