#!/usr/bin/env bash
# The Windows build (scripts/build-windows.sh) under wine, in the suite's prefix.
#   windows_case.sh STATE_DIR WIN_BUILD_DIR core TEST_NAME [SKIPPED]
#                                  a core test program, without the cases
#                                  SKIPPED names ("Suite.Case:Suite.Case:")
#   windows_case.sh STATE_DIR WIN_BUILD_DIR bundle CASE      the real program
# Without a Windows build the case is skipped (77), unless
# AMB_REQUIRE_WINDOWS_BUILD=1 (scripts/test.sh), when that is a failure.
set -uo pipefail
state=$1
winbuild=$2
kind=$3
name=$4
export WINEPREFIX=$state/prefix
export DISPLAY=$(cat "$state/display" 2>/dev/null)
source "$(dirname "$0")/bundle_lib.sh"
BUNDLE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)

if [ ! -f "$winbuild/bundle/ambrelith.exe" ]; then
  echo "no Windows build in $winbuild (bash scripts/build-windows.sh makes it)"
  [ "${AMB_REQUIRE_WINDOWS_BUILD:-0}" = 1 ] && exit 1
  exit 77
fi

failures=0
fail() { failures=$((failures + 1)); echo "FAILED: $*"; }
show_output() { echo "--- program output"; cat "$BWORK/$1.out"; echo "--- screens"; cat "$TRACE"; }

case $kind in
core)
  exe=$winbuild/tests/$name.exe
  [ -f "$exe" ] || { echo "FAILED: $exe was not built"; exit 1; }
  out=$(mktemp)
  trap 'rm -f "$out"' EXIT
  skipped=${5:-}
  filter=()
  if [ -n "$skipped" ]; then
    echo "not run on Windows yet: ${skipped%:}"
    filter=(GTEST_FILTER="-${skipped%:}")
  fi
  # The toolkit's DLLs are the bundle's; the offscreen platform lies beside
  # the tests. From the build folder, as the fixtures' paths are relative to it.
  (cd "$winbuild" && WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 \
     WINEPATH="$(bundle_winpath "$winbuild/bundle")" QT_QPA_PLATFORM=offscreen \
     env "${filter[@]}" timeout 300 wine "tests/$name.exe" </dev/null >"$out" 2>&1)
  rc=$?
  grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'execute "dpkg' \
    -e 'apt-get install wine32' "$out"
  exit $rc
  ;;
bundle)
  bundle_init "$winbuild/bundle" "$state/bundle/$name" || exit 1
  case $name in
  first_run)
    # An empty profile: the language screen, in a shown window; closing ends
    # the program with 0 and leaves only what the first run writes.
    profile_empty
    bundle_start first_run
    if bundle_wait_screen LanguageScreen 90; then
      [ -n "$(bundle_window)" ] || fail "no window shown"
    else
      fail "the language screen did not come"; show_output first_run
    fi
    bundle_close 60
    [ "$BRC" = 0 ] || { fail "exit code $BRC after closing, expected 0"; show_output first_run; }
    [ -f "$STORAGE/.onboarding_done" ] && fail "the first run marked the introduction done"
    ;;
  project)
    # A returning user with one project: the greeting, the list, and a click
    # on the project's card opens its timeline; closing ends with 0 and keeps
    # the project's file.
    profile_project light
    bundle_start project
    if ! bundle_wait_screen ProjectsScreen 90; then
      fail "the project list did not come"; show_output project
    else
      grep -qx WelcomeScreen "$TRACE" || fail "no greeting before the list"
      sleep 2
      bundle_shot "$BWORK/list.png" || true
      # The first card, in the list's top third.
      bundle_click 400,150 || fail "no window to click"
      bundle_wait_screen TimelineScreen 30 || { fail "the card did not open the timeline"; show_output project; }
      bundle_shot "$BWORK/timeline.png" || true
    fi
    bundle_close 90
    [ "$BRC" = 0 ] || { fail "exit code $BRC after closing, expected 0"; show_output project; }
    grep -q '"Lake house"' "$STORAGE"/projects/*.json || fail "the project's file lost its name"
    [ -z "$(find "$STORAGE" -name '*.tmp')" ] || fail "temporary files left in the storage folder"
    ;;
  idle_pool_end)
    # The list's background work (on the toolkit's pool, whose idle threads
    # end after 30 s) done and its threads ended: closing still ends the
    # program with 0.
    profile_project light
    bundle_start idle_pool_end
    if ! bundle_wait_screen ProjectsScreen 90; then
      fail "the project list did not come"; show_output idle_pool_end
    else
      sleep 40
    fi
    bundle_close 60
    [ "$BRC" = 0 ] || { fail "exit code $BRC after closing, expected 0"; show_output idle_pool_end; }
    ;;
  open_with)
    # "Open with" on a chat file while the program runs: the second start
    # hands the file over and ends with 0 at once; the running program offers
    # to file it.
    profile_project light
    bundle_start open_with
    if ! bundle_wait_screen ProjectsScreen 90; then
      fail "the project list did not come"; show_output open_with
    else
      chat="$BWORK/WhatsApp Chat with Marc.txt"
      printf '12/20/23, 5:46 PM - Marc: Hi\r\n12/20/23, 5:47 PM - Ana: Hello\r\n' >"$chat"
      BUNDLE_TIMEOUT=90 bundle_run second "$(bundle_winpath "$chat")"
      rc=$?
      [ "$rc" = 0 ] || { fail "the second start ended with $rc, expected 0"; cat "$BWORK/second.out"; }
      bundle_wait_screen ShareTargetScreen 30 || { fail "the running program did not offer to file the chat"; show_output open_with; }
      bundle_shot "$BWORK/share.png" || true
    fi
    bundle_close 90
    [ "$BRC" = 0 ] || { fail "exit code $BRC after closing, expected 0"; show_output open_with; }
    ;;
  exit_button)
    # The list's Exit, confirmed: the exit backup runs and the program ends
    # with 0 by itself.
    profile_project light
    # The default backup folder, in the user's documents.
    backups=$(dirname "$(dirname "$APPDATA_UNIX")")/Documents/Ambrelith_Backup
    rm -rf "$backups"
    bundle_start exit_button
    if ! bundle_wait_screen ProjectsScreen 90; then
      fail "the project list did not come"; show_output exit_button
    else
      sleep 1
      bundle_click 1230,30 || fail "no window to click"
      # The dialog's red Exit, until the program is gone.
      for ((i = 0; i < 30; i++)); do
        sleep 2
        kill -0 "$BPID" 2>/dev/null || break
        bundle_click 748,371 >/dev/null 2>&1 || true
      done
      if kill -0 "$BPID" 2>/dev/null; then
        fail "the program did not end after Exit"
        bundle_close 30
      else
        wait "$BPID"
        BRC=$?
        [ "$BRC" = 0 ] || { fail "exit code $BRC after Exit, expected 0"; show_output exit_button; }
      fi
      ls "$backups"/*.omni >/dev/null 2>&1 || fail "no exit backup in $backups"
    fi
    ;;
  close_during_save|session_end_during_save)
    # A large project archived from its card's menu; while its file is being
    # written (its temporary file is there) the program is asked to end: its
    # window closed, or the session ended (WM_QUERYENDSESSION, WM_ENDSESSION).
    # Then its process is ended at once, as Windows ends it when its main
    # thread returns or once WM_ENDSESSION is answered (under wine the
    # program's own end takes long enough to hide a lost save). The
    # archiving is stored all the same.
    profile_large_project 100
    project_file="$STORAGE/projects/$PROFILE_ID.json"
    how=close
    [ $name = session_end_during_save ] && how=endsession
    bundle_start $name
    if ! bundle_wait_screen ProjectsScreen 120; then
      fail "the project list did not come"; show_output $name
    else
      (cd "$BWORK" && wine "$AMB_WINE_TOOLS/end_program.exe" $how "$(bundle_winpath "$project_file.tmp")" \
         </dev/null >"$BWORK/end_program.out" 2>&1) &
      ender=$!
      sleep 2
      # The card's menu, then its Archive.
      bundle_click 1047,116 1108,242 || fail "no window to click"
      wait "$ender" || { fail "the program was not ended during the save"; cat "$BWORK/end_program.out"; }
    fi
    bundle_close 30
    grep -q '"archived":true' "$project_file" || { fail "the archiving was lost"; show_output $name; }
    [ -z "$(find "$STORAGE" -name '*.tmp')" ] || fail "temporary files left in the storage folder"
    ;;
  *)
    echo "unknown case $name"; exit 2 ;;
  esac
  [ "$failures" = 0 ] && echo "passed" || exit 1
  ;;
esac
