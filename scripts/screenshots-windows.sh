#!/usr/bin/env bash
# Screenshots of the Windows program (build-win/bundle, scripts/build-windows.sh)
# under wine on a virtual display: the first run, the project list and a
# timeline, in light and dark.
#
#   scripts/screenshots-windows.sh
#
# PNGs go to build-win/screenshots/ (OUT overrides). XDISPLAY=:N runs Xvfb on
# that display number; without it the X server picks a free one. The wine
# prefix is build-win/wine-screenshots, made on first use.
set -euo pipefail
cd "$(dirname "$0")/.."
BUNDLE_ROOT=$(pwd)
WIN=${AMB_WIN_BUILD_DIR:-$BUNDLE_ROOT/build-win}
OUT=${OUT:-$WIN/screenshots}
[ -f "$WIN/bundle/ambrelith.exe" ] || { echo "build first: bash scripts/build-windows.sh" >&2; exit 1; }
mkdir -p "$OUT"
export WINEPREFIX=$WIN/wine-screenshots
source tests/wine/bundle_lib.sh

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "${XDISPLAY:-}" ]; then
  Xvfb "$XDISPLAY" -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$XDISPLAY
  sleep 1
else
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
fi
if [ ! -f "$WINEPREFIX/.ambrelith-ready" ]; then
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot -i </dev/null >/dev/null 2>&1
  touch "$WINEPREFIX/.ambrelith-ready"
fi
bundle_init "$WIN/bundle" "$work/run"

# shot NAME SCREEN SECONDS [CLICK SCREEN]: starts the program, waits for
# SCREEN, clicks at CLICK and waits for the next SCREEN, lets SECONDS pass,
# takes the picture and closes the program.
shot() {
  local name=$1
  bundle_start "$name"
  if bundle_wait_screen "$2" 90 && { [ -z "${4:-}" ] || { sleep 1; bundle_click "$4" && bundle_wait_screen "$5" 30; }; }; then
    sleep "$3"
    bundle_shot "$OUT/$name.png" && echo "$OUT/$name.png"
  else
    echo "no picture for $name; screens: $(tr '\n' ' ' <"$TRACE")" >&2
  fi
  bundle_close 60
}

for theme in light dark; do
  profile_empty
  mkdir -p "$STORAGE"
  printf '{"theme":"%s"}' "$theme" >"$STORAGE/.theme"
  shot "first_run_$theme" LanguageScreen 8
  profile_project "$theme"
  shot "projects_$theme" ProjectsScreen 2
  profile_project "$theme"
  shot "timeline_$theme" ProjectsScreen 2 400,150 TimelineScreen
done
