#!/usr/bin/env bash
# Builds the parser's libFuzzer target with clang and runs it for a bounded
# time on a copy of the small committed corpus. Fails on any crash, sanitizer
# report, hang or broken invariant.
set -euo pipefail
cxx=$1 src=$2 out=$3 seconds=${4:-60}
mkdir -p "$out"
command -v "$cxx" >/dev/null || { echo "no $cxx: run scripts/setup.sh" >&2; exit 1; }

bin="$out/conversation_parser_fuzz"
# Qt wants position-independent code from its users.
# shellcheck disable=SC2046
"$cxx" -std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src/app" $(pkg-config --cflags Qt6Core) \
  "$src/tests/fuzz/conversation_parser_fuzz.cpp" \
  "$src/app/services/conversation_parser.cpp" \
  "$src/app/models/timestamps.cpp" \
  $(pkg-config --libs Qt6Core) -o "$bin"

# libFuzzer adds what it finds to its first corpus folder: keep that out of
# the source tree.
rm -rf "$out/corpus"
cp -r "$src/tests/fuzz/corpus" "$out/corpus"
export TZ=UTC
"$bin" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -dict="$src/tests/fuzz/conversation_parser.dict" -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus"
