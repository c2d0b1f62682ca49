#!/usr/bin/env bash
# The wine suite's shared environment: one Xvfb display (the null graphics
# driver has no screen larger than 1024 x 768) and one wine prefix with a
# persistent wineserver, set up once and used by every case.
#   wine_env.sh setup STATE_DIR BIN_DIR
#   wine_env.sh cleanup STATE_DIR
set -euo pipefail
action=$1
state=$2
mkdir -p "$state"
export WINEPREFIX=$state/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log=$state/env.log

stop_all() {
  if [ -f "$state/display" ]; then DISPLAY=$(cat "$state/display") wineserver -k >>"$log" 2>&1 || true; fi
  if [ -f "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid"
  fi
  rm -f "$state/display"
}

case $action in
setup)
  bin=$3
  stop_all  # whatever an interrupted run left
  : >"$log"
  # Xvfb picks a free display and tells it through descriptor 3.
  setsid Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$state/display.tmp" </dev/null >>"$log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 100); do [ -s "$state/display.tmp" ] && break; sleep 0.1; done
  [ -s "$state/display.tmp" ] || { echo "Xvfb did not start"; cat "$log"; exit 1; }
  echo ":$(tr -d '\n' <"$state/display.tmp")" >"$state/display"
  rm -f "$state/display.tmp"
  export DISPLAY=$(cat "$state/display")
  # The first boot of a prefix takes a while; later runs reuse it.
  if [ ! -f "$WINEPREFIX/.ambrelith-ready" ]; then
    rm -rf "$WINEPREFIX"
    timeout 300 wineboot -i </dev/null >>"$log" 2>&1
    timeout 60 wineserver -w </dev/null >>"$log" 2>&1 || true
    touch "$WINEPREFIX/.ambrelith-ready"
  fi
  setsid wineserver -p </dev/null >>"$log" 2>&1 || true
  # The bundle layout the runner expects beside the program.
  mkdir -p "$bin/data/assets"
  : >"$bin/data/icudtl.dat"
  : >"$bin/data/app.so"
  echo "wine environment ready on $DISPLAY"
  ;;
cleanup)
  stop_all
  ;;
esac
