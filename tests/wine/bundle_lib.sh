# Runs the Windows bundle (build-win/bundle) under wine: sourced by the wine
# cases and by scripts/screenshots-windows.sh. The caller sets WINEPREFIX and
# DISPLAY and calls bundle_init with the bundle folder and a work folder.
# Wine hands its programs its own APPDATA, so a profile here is the prefix's
# user folder, emptied before each start: runs with a profile take turns.

bundle_init() {
  BUNDLE=$1
  BWORK=$2
  mkdir -p "$BWORK"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
  local appdata
  appdata=$(wine cmd /c 'echo %APPDATA%' </dev/null 2>/dev/null | tr -d '\r' | tail -1)
  [ -n "$appdata" ] || { echo "wine gave no APPDATA"; return 1; }
  APPDATA_UNIX=$(winepath -u "$appdata" 2>/dev/null)
  [ -d "$APPDATA_UNIX" ] || { echo "APPDATA folder $appdata not found"; return 1; }
  # The storage folder: company and product names of the version block.
  STORAGE="$APPDATA_UNIX/Ambrelith Software/ambrelith/Ambrelith"
}

bundle_winpath() { echo "Z:${1//\//\\}"; }

# profile_empty: no storage folder at all (a first run).
profile_empty() { rm -rf "$APPDATA_UNIX/Ambrelith Software"; }

# profile_project THEME: a returning user (English, introduction done) with
# one project of three events, in the THEME (light or dark).
PROFILE_ID=3f6c2a10-5b7d-4e8f-9a01-b2c3d4e5f607
profile_project() {
  profile_empty
  local id=$PROFILE_ID now
  now=$(date +%Y-%m-%dT%H:%M:%S.000)
  mkdir -p "$STORAGE/projects"
  printf '{"language":"en"}' >"$STORAGE/.language"
  printf '{"theme":"%s"}' "${1:-light}" >"$STORAGE/.theme"
  printf 'done' >"$STORAGE/.onboarding_done"
  printf '[{"id":"%s","name":"Lake house","description":"Building the lake house","createdAt":"2024-02-01T09:00:00.000","updatedAt":"%s"}]' \
    "$id" "$now" >"$STORAGE/projects_index.json"
  printf '{"id":"%s","name":"Lake house","description":"Building the lake house","createdAt":"2024-02-01T09:00:00.000","updatedAt":"%s","events":[%s,%s,%s]}' \
    "$id" "$now" \
    '{"id":"1709650029100","title":"Site survey","description":"Marks on the ground for the corners","eventDate":"2024-02-20T09:00:00.000","registeredAt":"2024-02-20T12:00:00.000"}' \
    '{"id":"1709650029123","title":"Foundations poured","description":"The slab is level","eventDate":"2024-03-05T08:15:00.000","registeredAt":"2024-03-07T18:30:00.000","mainNote":"A dry morning."}' \
    '{"id":"1709650029300","title":"Walls up","eventDate":"2024-04-02T09:00:00.000","registeredAt":"2024-04-02T12:00:00.000"}' \
    >"$STORAGE/projects/$id.json"
}

# profile_large_project MB: profile_project (light) with MB megabytes of notes
# in its first event's description, so that a save of it takes a while.
profile_large_project() {
  profile_project light
  python3 - "$STORAGE/projects/$PROFILE_ID.json" "$1" <<'EOF'
import json, sys
path, mb = sys.argv[1], int(sys.argv[2])
with open(path) as f:
    project = json.load(f)
project["events"][0]["description"] = "Survey notes " * (mb * 1024 * 1024 // 13)
with open(path, "w") as f:
    json.dump(project, f, separators=(",", ":"))
EOF
}

# bundle_run NAME [ARGS...]: runs the program to its end, with its screens
# traced to $BWORK/NAME.trace and its output in $BWORK/NAME.out; its exit code
# (124 when BUNDLE_TIMEOUT seconds, if set, ran out first).
bundle_run() {
  local name=$1 limit=()
  shift
  [ -n "${BUNDLE_TIMEOUT:-}" ] && limit=(timeout "$BUNDLE_TIMEOUT")
  : >"$BWORK/$name.trace"
  (cd "$BWORK" && AMBRELITH_SCREEN_TRACE="$(bundle_winpath "$BWORK/$name.trace")" QT_FORCE_STDERR_LOGGING=1 \
     exec "${limit[@]}" wine "$BUNDLE/ambrelith.exe" "$@" </dev/null >"$BWORK/$name.out" 2>&1)
}

# bundle_start NAME: bundle_run in the background, followed through $TRACE
# and $BPID. Seldom, wine ends a program at once, before it has run any of
# its code (no output, no screen, well under a second; seen once in a few
# full runs on a busy machine): such a start is made once more, and said.
bundle_start() {
  local try i
  TRACE=$BWORK/$1.trace
  for try in 1 2; do
    bundle_run "$1" &
    BPID=$!
    for ((i = 0; i < 30; i++)); do
      kill -0 "$BPID" 2>/dev/null || break
      [ -s "$TRACE" ] && return 0
      sleep 0.1
    done
    kill -0 "$BPID" 2>/dev/null && return 0
    [ -s "$TRACE" ] || [ -s "$BWORK/$1.out" ] || [ "$try" = 2 ] && return 0
    wait "$BPID"
    echo "wine ended the program at once with $? and no output; starting it again"
  done
}

# bundle_wait_screen CLASS SECONDS: until CLASS is the top screen.
bundle_wait_screen() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    [ "$(tail -1 "$TRACE" 2>/dev/null)" = "$1" ] && return 0
    kill -0 "$BPID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# bundle_window: the X window of the program's top-level window (the largest
# of its name: an open menu is named so too).
bundle_window() {
  xwininfo -root -tree 2>/dev/null | awk '/"Ambrelith": \(/ {
      split($(NF - 1), g, /[x+]/); if (g[1] * g[2] > best) { best = g[1] * g[2]; id = $1 } }
    END { if (id) print id }'
}

# bundle_click X,Y...: clicks at points of the program's client area (the
# window's logical 1280 x 720 at 96 DPI).
bundle_click() {
  local win
  win=$(bundle_window)
  [ -n "$win" ] || return 1
  python3 "$BUNDLE_ROOT/scripts/xclick.py" "$win" "$@"
}

# bundle_shot FILE: a picture of the program's window.
bundle_shot() {
  local win geo
  win=$(bundle_window)
  [ -n "$win" ] || return 1
  geo=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
  import -window root -crop "$geo" +repage "$1"
}

# bundle_close SECONDS: asks the program's windows to close (no forced end)
# and waits; sets BRC to its exit code (124 when it did not end in time).
bundle_close() {
  wine taskkill /im ambrelith.exe </dev/null >>"$BWORK/taskkill.out" 2>&1 || true
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$BPID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$BPID" 2>/dev/null; then
    wine taskkill /f /im ambrelith.exe </dev/null >>"$BWORK/taskkill.out" 2>&1 || true
    wait "$BPID" 2>/dev/null
    BRC=124
  else
    wait "$BPID"
    BRC=$?
  fi
}
