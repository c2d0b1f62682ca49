#!/usr/bin/env bash
# Screenshots of the photo grid and the photo viewer in the real program
# (build/bundle/ambrelith), with JPEG, PNG and WebP files, light and dark.
# Runs its own virtual display (DISPLAY_NUM, :11 by default).
#
#   scripts/screenshots_photos.sh           every shot
#   scripts/screenshots_photos.sh NAME...   only those (photos_light, viewer_dark, viewer_saved_light, ...)
#
# PNGs go to build/screenshots/ (OUT overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=$ROOT/build/bundle/ambrelith
PICTURES_TOOL=$ROOT/build/tools/picture_files
DISPLAY_NUM=${DISPLAY_NUM:-:11}
STORAGE_REL="Ambrelith Software/ambrelith/Ambrelith"
for f in "$BIN" "$PICTURES_TOOL"; do [ -x "$f" ] || { echo "build first: $f is missing" >&2; exit 1; }; done
mkdir -p "$OUT"
SELECTED=("$@")

DATA=$(mktemp -d)
Xvfb "$DISPLAY_NUM" -screen 0 2600x1500x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$DATA"' EXIT
sleep 1

# One project whose event holds six photos (two of each format) and one
# whose file is gone, reached through its timeline.
make_project() {
    local id=7b8c0001-2c3d-4e5f-8a9b-0c1d2e3f4a5b
    mkdir -p "$DATA/projects" "$DATA/pictures"
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$DATA "$PICTURES_TOOL" "$DATA/pictures" 1600 1200 6 >/dev/null 2>&1
    local photos="" i=0 f comment
    for f in "$DATA"/pictures/*; do
        comment=""
        if [ $i -eq 0 ]; then comment="First light over the hills"; fi
        photos+="${photos:+,}{\"id\":\"$((1709650029200 + i))\",\"path\":\"$f\",\"comment\":\"$comment\",\"takenAt\":\"2024-03-05T10:0$i:00.000\",\"registeredAt\":\"2024-03-05T10:0$i:00.000\"}"
        i=$((i + 1))
    done
    photos+=",{\"id\":\"1709650029299\",\"path\":\"$DATA/pictures/gone.jpg\",\"comment\":\"\",\"takenAt\":\"\",\"registeredAt\":\"\"}"
    local soon
    soon=$(date -d '+2 days' +%Y-%m-%dT%H:%M:00.000)
    printf '{"id":"%s","name":"Garden house","description":"","createdAt":"2024-02-01T09:00:00.000","updatedAt":"2024-03-05T10:00:00.000","events":[{"id":"1709650029123","title":"Spring walk","description":"","eventDate":"2024-03-05T08:15:00.000","registeredAt":"2024-03-05T08:15:00.000","updatedAt":"2024-03-05T08:15:00.000","photos":[%s],"reminders":[{"id":"1","at":"%s","note":"Print the photos","notificationId":21,"createdAt":"2024-03-05T08:15:00.000"}]}]}' \
        "$id" "$photos" "$soon" >"$DATA/projects/$id.json"
    printf '[{"id":"%s","name":"Garden house","description":"","createdAt":"2024-02-01T09:00:00.000","updatedAt":"2024-03-05T10:00:00.000"}]' \
        "$id" >"$DATA/projects_index.json"
}
make_project

# The project's card, then the timeline's first row (a photo).
TO_PHOTOS="400,116 640,221"
# In the viewer: a comment typed into the field and saved.
SAVE_COMMENT="640,605 type:Dunes key:space type:at key:space type:dusk 640,679 wait:1"

selected() {
    [ ${#SELECTED[@]} -eq 0 ] && return 0
    local pat
    for pat in "${SELECTED[@]}"; do [[ $1 == $pat ]] && return 0; done
    return 1
}

# shot NAME THEME CLICKS
shot() {
    local name=$1 theme=$2 clicks=$3
    selected "$name" || return 0
    local home
    home=$(mktemp -d)
    local storage="$home/data/$STORAGE_REL"
    mkdir -p "$storage" "$home/config" "$home/cache"
    cp -r "$DATA/projects" "$DATA/projects_index.json" "$storage/"
    printf '{"theme":"%s"}' "$theme" >"$storage/.theme"
    printf '{"language":"en"}' >"$storage/.language"
    printf done >"$storage/.onboarding_done"
    DISPLAY=$DISPLAY_NUM HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home" AMBRELITH_SYSTEM_THEME=light \
        "$BIN" >"$home/run.log" 2>&1 &
    local pid=$!
    sleep 8
    local win
    win=$(DISPLAY=$DISPLAY_NUM xwininfo -root -tree | awk '/"Ambrelith": \("ambrelith"/ { print $1; exit }')
    if [ -n "$win" ]; then
        # shellcheck disable=SC2086
        DISPLAY=$DISPLAY_NUM python3 "$ROOT/scripts/xclick.py" "$win" $clicks
        sleep 2
        local geo
        geo=$(DISPLAY=$DISPLAY_NUM xwininfo -id "$win" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
            /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
        DISPLAY=$DISPLAY_NUM import -window root -crop "$geo" +repage "$OUT/$name.png"
        echo "$OUT/$name.png"
    else
        echo "no window for $name; the program said:" >&2
        cat "$home/run.log" >&2 || true
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -n "${KEEP_LOG:-}" ]; then cp "$home/run.log" "$OUT/$name.log"; fi
    rm -rf "$home"
}

shot photos_light light "$TO_PHOTOS"
shot photos_dark dark "$TO_PHOTOS"
# The second cell opens the viewer.
shot viewer_light light "$TO_PHOTOS 400,200"
shot viewer_dark dark "$TO_PHOTOS 400,200"
# A comment saved in the viewer, back to the grid, the same photo opened again:
# the viewer shows the stored comment.
shot viewer_saved_light light "$TO_PHOTOS 400,200 $SAVE_COMMENT key:Escape wait:4 400,200"
shot viewer_saved_dark dark "$TO_PHOTOS 400,200 $SAVE_COMMENT key:Escape wait:4 400,200"
# The add form.
shot add_photo_light light "$TO_PHOTOS 1230,30"
shot add_photo_dark dark "$TO_PHOTOS 1230,30"
# The camera page: no camera on this machine, so it waits and says so.
shot camera_waiting_dark dark "$TO_PHOTOS 1230,30 640,414"
