#!/usr/bin/env bash
# One case of the runner under wine, against the stand-in engine.
#   runner_case.sh STATE_DIR BIN_DIR CASE
# Each case starts ambrelith.exe from a working folder of its own (not the
# program's), steers the stand-in through AMB_STANDIN_* and reads its log.
set -uo pipefail
state=$1
bin=$2
name=$3
export WINEPREFIX=$state/prefix WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="dwmapi=n;mscoree,mshtml="
export DISPLAY=$(cat "$state/display" 2>/dev/null)
work=$state/cases/$name
rm -rf "$work"
mkdir -p "$work"
failures=0
passes=0

winpath() { echo "Z:${1//\//\\}"; }

# run LOGNAME [VAR=VALUE...] -- [ARGS...]: runs the program, sets $rc and $log.
run() {
  log=$work/$1.log
  shift
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  : >"$log"
  (cd "$work" && env AMB_STANDIN_LOG="$(winpath "$log")" "${vars[@]}" \
      timeout 60 wine "$bin/ambrelith.exe" "$@" </dev/null >>"$work/output.txt" 2>&1)
  rc=$?
}

reg() { wine reg "$@" </dev/null >>"$work/output.txt" 2>&1; }
theme_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'

ok() { passes=$((passes + 1)); }
fail() { failures=$((failures + 1)); echo "FAILED: $*"; }
expect_rc() { [ "$rc" = "$1" ] && ok || fail "exit code $rc, expected $1"; }
has() { grep -qxF -- "$1" "$log" && ok || fail "no line '$1'"; }
lacks() { grep -qE -- "$1" "$log" && fail "unexpected line matching '$1'" || ok; }
count() { local n; n=$(grep -cE -- "$1" "$log"); [ "$n" = "$2" ] && ok || fail "$n lines match '$1', expected $2"; }
first_match() { grep -m1 -E -- "$1" "$log"; }
line_no() { grep -nxF -- "$1" "$log" | head -1 | cut -d: -f1; }
# in_order LINE...: each exact line present, after the one before.
in_order() {
  local last=0 n
  for l in "$@"; do
    n=$(line_no "$l")
    if [ -z "$n" ]; then fail "no line '$l'"; return; fi
    if [ "$n" -le "$last" ]; then fail "'$l' comes too early"; return; fi
    last=$n
  done
  ok
}
# value_of PREFIX: the number after PREFIX on the first line starting with it.
value_of() { grep -m1 "^$1" "$log" | sed -E "s/^$1([0-9]+).*/\1/"; }
between() { [ -n "$1" ] && [ "$1" -ge "$2" ] && [ "$1" -le "$3" ] && ok || fail "$4 = '$1', expected $2..$3"; }

case $name in
first_frame)
  run main AMB_STANDIN_FIRST_FRAME_MS=400
  expect_rc 0
  in_order "AmbEngineSetNextFrameCallback" "AmbViewControllerForceRedraw" \
    "first_frame visible_before=0" "first_frame visible_after=1"
  between "$(value_of 'window_shown after_ms=')" 390 2500 "shown after (ms)"
  ;;
first_frame_never_comes)
  run main AMB_STANDIN_FIRST_FRAME_MS=never
  expect_rc 0
  lacks '^first_frame'
  between "$(value_of 'window_shown after_ms=')" 2900 8000 "shown after (ms)"
  ;;
dpi_scaling)
  run dpi144 AMB_STANDIN_DPI=144 AMB_STANDIN_SCRIPT="rect"
  expect_rc 0
  has "AmbGetDpiForMonitor monitor=given"
  grep -qE '^rect window=15,15,1920,1080 client=([0-9]+),([0-9]+) view=0,0,\1,\2 parent_is_top=1$' "$log" \
    && ok || fail "at 144 DPI: $(grep '^rect' "$log")"
  # The view is made at the client area's size, in physical pixels.
  client=$(grep -m1 '^rect' "$log" | sed -E 's/.* client=([0-9]+),([0-9]+) .*/width=\1 height=\2/')
  has "AmbViewControllerCreate $client"
  run dpi96 AMB_STANDIN_DPI=96 AMB_STANDIN_SCRIPT="rect"
  grep -qE '^rect window=10,10,1280,720 ' "$log" && ok || fail "at 96 DPI: $(grep '^rect' "$log")"
  # Moved to a monitor of another DPI: the suggested rectangle; resized: the view follows.
  run moved AMB_STANDIN_SCRIPT="dpichanged:100,120,900,650;rect;resize:1000,700;rect;activate"
  grep -qE '^rect window=100,120,900,650 client=([0-9]+),([0-9]+) view=0,0,\1,\2 ' "$log" \
    && ok || fail "after WM_DPICHANGED: $(grep '^rect' "$log" | head -1)"
  grep -qE '^rect window=100,120,1000,700 client=([0-9]+),([0-9]+) view=0,0,\1,\2 ' "$log" \
    && ok || fail "after resizing: $(grep '^rect' "$log" | tail -1)"
  has "focus_is_view=1"
  ;;
title_bar_dark)
  reg add "$theme_key" /v AppsUseLightTheme /t REG_DWORD /d 0 /f
  run main AMB_STANDIN_SCRIPT="light:1;send:0x0320"
  expect_rc 0
  in_order "DwmSetWindowAttribute attribute=20 value=1 size=4" "$(first_match '^AmbEngineCreate ')" \
    "light=1" "DwmSetWindowAttribute attribute=20 value=0 size=4" "sent message=0x0320 result=0x0"
  count '^DwmSetWindowAttribute' 2
  ;;
title_bar_light)
  reg add "$theme_key" /v AppsUseLightTheme /t REG_DWORD /d 1 /f
  run main
  expect_rc 0
  has "DwmSetWindowAttribute attribute=20 value=0 size=4"
  count '^DwmSetWindowAttribute' 1
  ;;
title_bar_unset)
  reg delete "$theme_key" /v AppsUseLightTheme /f
  run main AMB_STANDIN_SCRIPT="send:0x0320;light:0;send:0x0320"
  expect_rc 0
  in_order "sent message=0x0320 result=0x0" "light=0" "DwmSetWindowAttribute attribute=20 value=1 size=4"
  count '^DwmSetWindowAttribute' 1
  reg delete "$theme_key" /v AppsUseLightTheme /f
  ;;
engine_fails)
  run engine AMB_STANDIN_FAIL=engine
  expect_rc 1
  lacks '^(AmbViewControllerCreate|AmbEngineGetPluginRegistrar|window_shown)'
  run view AMB_STANDIN_FAIL=view
  expect_rc 1
  in_order "$(first_match '^AmbViewControllerCreate ')" "AmbEngineDestroy"
  lacks '^(AmbEngineGetPluginRegistrar|window_shown)'
  run noview AMB_STANDIN_FAIL=noview
  expect_rc 1
  lacks '^(AmbEngineGetPluginRegistrar|window_shown)'
  has "AmbViewControllerDestroy"
  ;;
arguments)
  run some -- alpha "two words" "héllo" "日本語" ""
  expect_rc 0
  has "AmbEngineCreate assets=$(winpath "$bin")\\data\\assets icu=$(winpath "$bin")\\data\\icudtl.dat library=$(winpath "$bin")\\data\\app.so entrypoint='' argc=5 preferences=0,0,0"
  in_order "arg[0]=alpha" "arg[1]=two words" "arg[2]=héllo" "arg[3]=日本語" "arg[4]="
  run none
  grep -qE "^AmbEngineCreate .* argc=0 " "$log" && ok || fail "without arguments: $(grep '^AmbEngineCreate' "$log")"
  lacks '^arg\['
  ;;
engine_handles_message)
  run main AMB_STANDIN_HANDLE=0x001D AMB_STANDIN_SCRIPT="send:0x001D"
  expect_rc 0
  in_order "engine_handled message=0x001d" "sent message=0x001d result=0x1234"
  lacks '^AmbEngineReloadSystemFonts'
  ;;
font_change)
  run main AMB_STANDIN_SCRIPT="send:0x001D"
  expect_rc 0
  in_order "AmbEngineReloadSystemFonts" "sent message=0x001d result=0x0"
  ;;
plugins_in_order)
  run main
  expect_rc 0
  lines=()
  for p in audio_playback file_dialogs permissions audio_recording sharing url_opening; do
    lines+=("AmbEngineGetPluginRegistrar name=ambrelith/$p" "AmbPluginRegistrarSetFacility name=ambrelith/$p facility=1")
  done
  in_order "$(first_match '^AmbViewControllerCreate ')" "${lines[@]}" "AmbViewGetNativeWindow"
  count '^AmbEngineGetPluginRegistrar' 6
  ;;
version_block)
  run main AMB_STANDIN_SCRIPT="version"
  expect_rc 0
  in_order "version CompanyName=Ambrelith Software" "version ProductName=ambrelith" \
    "version ProductVersion=1.0.9+12" "version FileVersion=1.0.9+12"
  ;;
shutdown)
  run main
  expect_rc 0
  # The engine ends while COM is still up, whether the window was closed or
  # the loop ended with the window still there.
  for how in closed quit; do
    if [ $how = closed ]; then run closed; else run quit AMB_STANDIN_SCRIPT="quit"; fi
    expect_rc 0
    in_order "window_shown after_ms=$(value_of 'window_shown after_ms=')" "AmbViewControllerDestroy" "CoUninitialize"
    count '^AmbViewControllerDestroy' 1
    # Closing tells the engine first, while the window stands.
    [ $how = closed ] && in_order "AmbEngineNotifyHostEnding engine=1" "AmbViewControllerDestroy"
  done
  ;;
session_end)
  # Windows may end the process once WM_ENDSESSION has been answered: the
  # engine hears of it first. The query is agreed to.
  run main AMB_STANDIN_SCRIPT="endsession"
  expect_rc 0
  in_order "sent queryendsession result=1" "AmbEngineNotifyHostEnding engine=1" "sent endsession"
  ;;
*)
  echo "unknown case $name"
  exit 2
  ;;
esac

echo "$passes passed, $failures failed"
if [ "$failures" -gt 0 ]; then
  echo "--- log ($log)"; cat "$log"
  echo "--- output"; tail -20 "$work/output.txt"
  exit 1
fi
