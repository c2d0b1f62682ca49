#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cd build
ctest --output-on-failure -j"$jobs" --timeout 900
