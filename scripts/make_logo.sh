#!/usr/bin/env bash
# Redraws app/assets/images/logo.png from tools/make_logo.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O1 -fPIC tools/make_logo.cpp -o "$out/make_logo" $(pkg-config --cflags --libs Qt6Gui)
mkdir -p app/assets/images
QT_QPA_PLATFORM=offscreen "$out/make_logo" app/assets/images/logo.png 512
echo "wrote app/assets/images/logo.png"
