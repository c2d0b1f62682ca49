#!/usr/bin/env bash
# Screenshots of the real program (build/bundle/ambrelith) under a virtual
# display, each with a fresh home and a prepared storage folder.
#
#   scripts/screenshots.sh            every shot
#   scripts/screenshots.sh NAME...    only the shots named (glob patterns work)
#
# PNGs go to build/screenshots/ (OUT overrides). To add a shot, add one line to
# all_shots below:
#   shot NAME WAIT_SECONDS [FILE=CONTENT | FILE=@PATH]...
# FILE is relative to the storage folder; CONTENT is written as it is, @PATH
# copies a prepared file or folder. WAIT_SECONDS is the time between the start
# and the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=$ROOT/build/bundle/ambrelith
# Large enough that the pointer (in its middle) lies outside the window.
SCREEN=${SCREEN:-2600x1500}
STORAGE_REL="Ambrelith Software/ambrelith/Ambrelith"
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
SELECTED=("$@")

# Settings files, ready to pass to shot.
DARK='.theme={"theme":"dark"}'
LIGHT='.theme={"theme":"light"}'
lang() { printf '.language={"language":"%s"}' "$1"; }
ONBOARDED='.onboarding_done=done'

selected() {
    [ ${#SELECTED[@]} -eq 0 ] && return 0
    local pat
    for pat in "${SELECTED[@]}"; do
        # shellcheck disable=SC2053
        [[ $1 == $pat ]] && return 0
    done
    return 1
}

# One picture: NAME WAIT [FILE=CONTENT]...
shot() {
    local name=$1 wait=$2
    shift 2
    selected "$name" || return 0
    local home
    home=$(mktemp -d)
    local storage="$home/data/$STORAGE_REL"
    mkdir -p "$storage" "$home/config" "$home/cache"
    local item file content
    for item in "$@"; do
        file=${item%%=*}
        content=${item#*=}
        mkdir -p "$(dirname "$storage/$file")"
        if [[ $content == @* ]]; then
            cp -r "${content#@}" "$storage/$file"
        else
            printf '%s' "$content" >"$storage/$file"
        fi
    done
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home" AMBRELITH_SYSTEM_THEME=light \
        xvfb-run -a -s "-screen 0 ${SCREEN}x24" bash -c '
            "$0" >"$3/run.log" 2>&1 &
            pid=$!
            sleep "$1"
            # The program window alone when it can be found, else the screen.
            win=$(xwininfo -root -tree | awk "/\"Ambrelith\": \\(\"ambrelith\"/ { print \$1; exit }")
            if [ -n "$win" ]; then import -window "$win" "$2"; else import -window root "$2"; fi
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        ' "$BIN" "$wait" "$OUT/$name.png" "$home"
    if [ -f "$OUT/$name.png" ]; then
        echo "$OUT/$name.png"
    else
        echo "no picture for $name; the program said:" >&2
        cat "$home/run.log" >&2 || true
    fi
    rm -rf "$home"
}

all_shots() {
    # First run: the language choice.
    shot language_light 3 "$LIGHT"
    shot language_dark 3 "$DARK"
    # The introduction (a language chosen, introduction not finished).
    shot onboarding_light 3 "$LIGHT" "$(lang en)"
    shot onboarding_dark 3 "$DARK" "$(lang en)"
    shot onboarding_hi_light 3 "$LIGHT" "$(lang hi)"
    shot onboarding_zh_dark 3 "$DARK" "$(lang zh)"
    # Later starts: the greeting (taken before its 5 seconds run out).
    shot welcome_light 2.5 "$LIGHT" "$(lang en)" "$ONBOARDED"
    shot welcome_dark 2.5 "$DARK" "$(lang en)" "$ONBOARDED"
    shot welcome_named_light 2.5 "$LIGHT" "$(lang fr)" "$ONBOARDED" '.profile={"name":"Lucía"}'
}

all_shots
