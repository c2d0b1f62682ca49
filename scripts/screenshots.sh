#!/usr/bin/env bash
# Screenshots of the real program (build/bundle/ambrelith) under a virtual
# display, each with a fresh home and a prepared storage folder.
#
#   scripts/screenshots.sh            every shot
#   scripts/screenshots.sh NAME...    only the shots named (glob patterns work)
#
# PNGs go to build/screenshots/ (OUT overrides). XVFB_DISPLAY=N (or SERVERNUM=N)
# uses display :N for the virtual display instead of the first free one. To add
# a shot, add one line to all_shots below:
#   [CLICKS="X,Y ..."] [KEYS="..."] [NO_DATA=1] shot NAME WAIT_SECONDS [FILE=CONTENT | FILE=@PATH]...
# NO_DATA=1 puts a plain file where the data folder goes (no storage folder can be made);
# FULL=1 takes the whole screen (with SCREEN=WxH for its size).
# FILE is relative to the storage folder (or to the home folder as ~/FILE); CONTENT is written as it is, @PATH
# copies a prepared file or folder. WAIT_SECONDS is the time between the start
# and the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${OUT:-$ROOT/build/screenshots}
BIN=${BIN:-$ROOT/build/bundle/ambrelith}  # another build for pictures of before a change
# Large enough that the pointer (in its middle) lies outside the window.
SCREEN=${SCREEN:-2600x1500}
STORAGE_REL="Ambrelith Software/ambrelith/Ambrelith"
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
SELECTED=("$@")
# XVFB_DISPLAY=N (or SERVERNUM=N) puts the virtual display on :N instead of the first free one.
XVFB_ARGS=(-a)
[ -n "${SERVERNUM:-}" ] && XVFB_ARGS=(-n "$SERVERNUM")
[ -n "${XVFB_DISPLAY:-}" ] && XVFB_ARGS=(-n "$XVFB_DISPLAY")

# Settings files, ready to pass to shot.
DARK='.theme={"theme":"dark"}'
LIGHT='.theme={"theme":"light"}'
lang() { printf '.language={"language":"%s"}' "$1"; }
ONBOARDED='.onboarding_done=done'

# A storage folder's projects for the list shots: a few in use, one untouched
# for months (the archive hint) and two archived. Dates are relative to now so
# the cards read "Today", "Yesterday", "3 days ago".
PROJECT_DATA=$(mktemp -d)
make_projects() {
    local dir=$PROJECT_DATA
    mkdir -p "$dir/projects"
    local index="" n=0
    project() {  # NAME DESCRIPTION EVENTS AGE [archived]
        local id
        id=$(printf '5e1d%04x-7a2b-4c3d-8e4f-%012x' "$n" "$((n * 7919 + 4242))")
        n=$((n + 1))
        local when
        when=$(date -d "$4" +%Y-%m-%dT%H:%M:%S.000)
        local events="" i
        for ((i = 0; i < $3; i++)); do
            events+="${events:+,}{\"id\":\"$((1700000000000 + i))\",\"title\":\"e$i\"}"
        done
        local extra=""
        [ "${5:-}" = archived ] && extra=",\"archived\":true,\"archivedAt\":\"$when\""
        printf '{"id":"%s","name":"%s","description":"%s","createdAt":"%s","updatedAt":"%s","events":[%s]%s}' \
            "$id" "$1" "$2" "$when" "$when" "$events" "$extra" >"$dir/projects/$id.json"
        index+="${index:+,}{\"id\":\"$id\",\"name\":\"$1\",\"description\":\"$2\",\"createdAt\":\"$when\",\"updatedAt\":\"$when\"}"
    }
    project "Casa de campo" "Roof, kitchen and the new terrace" 12 "-2 hours"
    project "Family years" "Birthdays, trips and the little things" 37 "-1 day"
    project "Bakery" "From the first loaf to the second shop" 58 "-3 days"
    project "Kitchen" "" 4 "-12 days"
    project "Garden" "Planting plan and the pond" 9 "-120 days"
    project "Old flat" "Moving out of Calle Mayor" 16 "-200 days" archived
    project "Wedding" "" 44 "-400 days" archived
    printf '[%s]' "$index" >"$dir/projects_index.json"
}
make_projects
PROJECTS=("projects_index.json=@$PROJECT_DATA/projects_index.json" "projects=@$PROJECT_DATA/projects")

# One project whose middle event holds a bit of everything, for the event
# page: reached through the settings menu's reminders and the event's tabs.
# Photos lie beside the data (absolute paths, as the program stores them).
EVENT_DATA=$(mktemp -d)
trap 'rm -rf "$PROJECT_DATA" "$EVENT_DATA" "${LONG_DATA:-}"' EXIT
make_event_project() {
    local dir=$EVENT_DATA id=6a7b0001-2c3d-4e5f-8a9b-0c1d2e3f4a5b
    mkdir -p "$dir/projects" "$dir/pictures"
    # A sound long enough to be playing when its picture is taken.
    gst-launch-1.0 -q audiotestsrc num-buffers=1000 samplesperbuffer=441 volume=0.2 ! audioconvert ! vorbisenc ! oggmux \
        ! filesink location="$dir/pictures/architect.ogg" 2>/dev/null || cp "$ROOT/tests/fixtures/audio/tone.ogg" "$dir/pictures/architect.ogg"
    local colours=("#8DB3C7-#2F5D73" "#E9C46A-#B5651D" "#9BC59D-#3C6E47" "#D8A7B1-#7D4E57" "#B0B0D8-#4B4B8F")
    local photos="" i
    for i in "${!colours[@]}"; do
        convert -size 240x180 "gradient:${colours[$i]}" "$dir/pictures/site_$i.png"
        photos+="${photos:+,}{\"id\":\"$((1709650029200 + i))\",\"path\":\"$dir/pictures/site_$i.png\",\"comment\":\"\",\"takenAt\":\"2024-03-05T10:00:00.000\",\"registeredAt\":\"2024-03-07T18:30:00.000\"}"
    done
    at() { date -d "$1" +%Y-%m-%dT%H:%M:00.000; }
    local reminders
    reminders="{\"id\":\"1\",\"at\":\"$(at '+3 hours 20 minutes')\",\"note\":\"Call the plumber\",\"notificationId\":11,\"createdAt\":\"$(at now)\"}"
    reminders+=",{\"id\":\"2\",\"at\":\"$(at '+4 days')\",\"note\":\"\",\"notificationId\":12,\"createdAt\":\"$(at now)\"}"
    reminders+=",{\"id\":\"3\",\"at\":\"$(at '-2 days')\",\"note\":\"Pick up the keys\",\"notificationId\":13,\"createdAt\":\"$(at '-5 days')\"}"
    local event
    event=$(cat <<JSON
{"id":"1709650029123","title":"Foundations poured","description":"The concrete truck came at seven; the slab is 18 m² and level.",
 "eventDate":"2024-03-05T08:15:00.000","registeredAt":"2024-03-07T18:30:00.000","updatedAt":"2024-03-07T18:30:00.000",
 "photos":[$photos],
 "documents":[{"id":"1","path":"/nowhere/permit.pdf","name":"Building permit.pdf","extension":"pdf"},
              {"id":"2","path":"/nowhere/plan.pdf","name":"Floor plan rev. C.pdf","extension":"pdf"},
              {"id":"3","path":"/nowhere/quote.pdf","name":"Quote.pdf","extension":"pdf"}],
 "audios":[{"id":"4","path":"$dir/pictures/architect.ogg","name":"Call with the architect","duration":"00:10","comment":"The window sizes"}],
 "mainNote":"Foundations poured on a dry morning. The crew finished the north wall before noon.",
 "quickNotes":[{"id":"5","text":"Ask for the drainage quote","createdAt":"2024-03-07T18:31:00.000"},
               {"id":"6","text":"Concrete needs seven days before the next load. Keep it wet in the afternoons.","createdAt":"2024-03-08T09:12:00.000"},
               {"id":"7","text":"Photos of the rebar for the insurer","createdAt":"2024-03-08T10:02:00.000"}],
 "videos":[],"pinned":false,"conversations":[{"id":"8","name":"Site crew","source":"whatsapp"}],
 "reminders":[$reminders]}
JSON
)
    printf '{"id":"%s","name":"Lake house","description":"Building the lake house","createdAt":"2024-02-01T09:00:00.000","updatedAt":"%s","events":[%s,%s,%s]}' \
        "$id" "$(at now)" \
        '{"id":"1709650029100","title":"Site survey","eventDate":"2024-02-20T09:00:00.000","registeredAt":"2024-02-20T12:00:00.000"}' \
        "$event" \
        '{"id":"1709650029300","title":"Walls up","eventDate":"2024-04-02T09:00:00.000","registeredAt":"2024-04-02T12:00:00.000"}' \
        >"$dir/projects/$id.json"
    printf '[{"id":"%s","name":"Lake house","description":"Building the lake house","createdAt":"2024-02-01T09:00:00.000","updatedAt":"%s"}]' \
        "$id" "$(at now)" >"$dir/projects_index.json"
}
make_event_project
# The first project of PROJECTS cut short, as a crash mid-write would leave it.
BROKEN='projects/5e1d0000-7a2b-4c3d-8e4f-000000001092.json={"id":"5e1d0000-7a2b-4c3d-8e4f-000000001092","name":"Casa de'
# One project whose name and description are single words thousands of characters long.
LONG_DATA=$(mktemp -d)
make_long_project() {
    local dir=$LONG_DATA id=7c8d0001-2c3d-4e5f-8a9b-0c1d2e3f4a5b word name
    mkdir -p "$dir/projects"
    word=$(printf 'https://example.org/%.0s' {1..5}; head -c 5000 /dev/zero | tr '\0' 'x')
    name=$(head -c 2700 /dev/zero | tr '\0' 'N')
    printf '{"id":"%s","name":"%s","description":"%s","createdAt":"2024-02-01T09:00:00.000","updatedAt":"2024-02-01T09:00:00.000","events":[{"id":"1709650029100","title":"Site survey","eventDate":"2024-02-20T09:00:00.000","registeredAt":"2024-02-20T12:00:00.000"}]}' \
        "$id" "$name" "$word" >"$dir/projects/$id.json"
    printf '[{"id":"%s","name":"%s","description":"","createdAt":"2024-02-01T09:00:00.000","updatedAt":"2024-02-01T09:00:00.000"}]' \
        "$id" "$name" >"$dir/projects_index.json"
}
make_long_project
LONG=("projects_index.json=@$LONG_DATA/projects_index.json" "projects=@$LONG_DATA/projects")
EVENT=("projects_index.json=@$EVENT_DATA/projects_index.json" "projects=@$EVENT_DATA/projects")
# System menu, "My reminders", the first pending reminder: the event on its
# reminders tab. Then the content and information tabs, and the notes card.
TO_EVENT="1107,30 1024,179 640,146"
# The play button of the audio card, a moment before the picture.
PLAY_AUDIO="588,495"

# Archives to import (typed into the file dialog by their full path) and a
# project with enough photos that a backup run takes a moment, beside an old
# copy of a project the app no longer has.
ARCHIVE_DATA=$(mktemp -d)
BACKUP_DATA=$(mktemp -d)
trap 'rm -rf "$PROJECT_DATA" "$EVENT_DATA" "$ARCHIVE_DATA" "$BACKUP_DATA"' EXIT
make_archives() {
    python3 - "$ARCHIVE_DATA" "$BACKUP_DATA" <<'PY'
import json, os, sys, zipfile
archives, backup = sys.argv[1], sys.argv[2]
def project(pid, name, photos, where):
    items = [{"id": str(i), "path": f"{where}/{1700000000000 + i}_p{i}.jpg"} for i in range(photos)]
    return {"id": pid, "name": name, "description": "From the other laptop", "createdAt": "2024-01-01T10:00:00.000",
            "updatedAt": "2024-03-01T10:00:00.000",
            "events": [{"id": "1700000000000", "title": "Arrival", "eventDate": "2024-03-01T10:00:00.000",
                        "registeredAt": "2024-03-01T10:00:00.000", "photos": items}]}
big = project("7c1d0001-2c3d-4e5f-8a9b-0c1d2e3f4a5b", "Trip to the north", 600, "/home/ana/media/photos")
with zipfile.ZipFile(os.path.join(archives, "north.omni"), "w") as z:
    z.writestr("project.json", json.dumps(big, separators=(",", ":")), zipfile.ZIP_DEFLATED)
    for i in range(600):
        z.writestr(f"media/photos/{1700000000000 + i}_p{i}.jpg", os.urandom(1 << 20), zipfile.ZIP_DEFLATED)
dup = project("7c1d0002-2c3d-4e5f-8a9b-0c1d2e3f4a5b", "Bakery", 0, "")
with zipfile.ZipFile(os.path.join(archives, "bakery.omni"), "w") as z:
    z.writestr("project.json", json.dumps(dup, separators=(",", ":")), zipfile.ZIP_DEFLATED)
# The backup screen's project, its photos in the storage folder's own tree.
os.makedirs(os.path.join(backup, "projects"))
os.makedirs(os.path.join(backup, "media", "photos"))
pid = "7c1d0003-2c3d-4e5f-8a9b-0c1d2e3f4a5b"
ours = project(pid, "Lake house", 0, "")
ours["events"][0]["photos"] = [{"id": str(i), "path": "@STORAGE@/media/photos/%d_p.jpg" % i} for i in range(500)]
for i in range(500):
    with open(os.path.join(backup, "media", "photos", "%d_p.jpg" % i), "wb") as f:
        f.write(os.urandom(2 << 20))
with open(os.path.join(backup, "projects", pid + ".json"), "w") as f:
    json.dump(ours, f, separators=(",", ":"))
with open(os.path.join(backup, "projects_index.json"), "w") as f:
    json.dump([{k: ours[k] for k in ("id", "name", "description", "createdAt", "updatedAt")}], f)
gone = project("dddddddd-2c3d-4e5f-8a9b-0c1d2e3f4a5b", "Old flat", 0, "")
with zipfile.ZipFile(os.path.join(backup, "Old_flat_dddddddd.omni"), "w") as z:
    z.writestr("project.json", json.dumps(gone, separators=(",", ":")), zipfile.ZIP_DEFLATED)
PY
}
make_archives
BACKUP=("projects_index.json=@$BACKUP_DATA/projects_index.json" "projects=@$BACKUP_DATA/projects"
        "media=@$BACKUP_DATA/media"
        "~/Documents/Ambrelith_Backup/Old_flat_dddddddd.omni=@$BACKUP_DATA/Old_flat_dddddddd.omni")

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
    mkdir -p "$home/config" "$home/cache"
    if [ -n "${NO_DATA:-}" ]; then
        printf 'not a folder' >"$home/data"
    else
        mkdir -p "$storage"
    fi
    local item file content
    for item in "$@"; do
        file=${item%%=*}
        content=${item#*=}
        # "~/NAME" lies in the home folder, other names in the storage folder.
        local target="$storage/$file"
        [[ $file == "~/"* ]] && target="$home/${file#\~/}"
        mkdir -p "$(dirname "$target")"
        if [[ $content == @* ]]; then
            cp -r "${content#@}" "$target"
        else
            printf '%s' "$content" >"$target"
        fi
    done
    # Project files may name their media by "@STORAGE@": the folder of this shot.
    if [ -d "$storage/projects" ]; then
        find "$storage/projects" -name '*.json' -exec sed -i "s|@STORAGE@|$storage|g" {} +
    fi
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home" AMBRELITH_SYSTEM_THEME=light \
        xvfb-run "${XVFB_ARGS[@]}" -s "-screen 0 ${SCREEN}x24" bash -c '
            "$0" >"$3/run.log" 2>&1 &
            pid=$!
            sleep "$1"
            # The program window alone when it can be found, else the screen.
            win=$(xwininfo -root -tree | awk "/\"Ambrelith\": \\(\"ambrelith\"/ { print \$1; exit }")
            [ -n "$6" ] && win=""  # FULL=1: the whole screen
            # Clicks before the picture (CLICKS="x,y ...", window coordinates).
            if [ -n "$win" ] && [ -n "$4" ]; then python3 "$5" "$win" $4; fi
            # The screen cut to the window, so menus and dialogs over it show too.
            if [ -n "$win" ]; then
                geo=$(xwininfo -id "$win" | awk "/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF}
                    /Width:/ {w=\$NF} /Height:/ {h=\$NF} END {print w \"x\" h \"+\" x \"+\" y}")
                import -window root -crop "$geo" +repage "$2"
            else
                import -window root "$2"
            fi
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        ' "$BIN" "$wait" "$OUT/$name.png" "$home" "${CLICKS:-}" "$ROOT/scripts/xclick.py" "${FULL:-}"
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
    # The project list, after the greeting's 5 seconds: cards, the archive
    # hint and the archived section.
    shot projects_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    shot projects_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    shot projects_es_dark 8 "$DARK" "$(lang es)" "$ONBOARDED" "${PROJECTS[@]}"
    # The archived section opened with a click on its header.
    CLICKS="640,655 down:12" shot projects_archived_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="640,655 down:12" shot projects_archived_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    # Menus, the review dialog and the new-project form, opened with a click.
    CLICKS="1045,183" shot projects_card_menu_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="1107,30" shot projects_settings_menu_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="1025,100" shot projects_review_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="973,30" shot new_project_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    shot projects_empty_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED"
    # A list cut short by another program: rebuilt from the project files, and said so.
    shot projects_index_rebuilt_light 7.5 "$LIGHT" "$(lang en)" "$ONBOARDED" "projects=@$PROJECT_DATA/projects" 'projects_index.json=[{"id":"5e1d'
    # The event page.
    CLICKS="1107,30 1024,179" shot reminders_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="1107,30 1024,179" shot reminders_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT" shot event_reminders_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT" shot event_reminders_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 213,86" shot event_content_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 213,86" shot event_content_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 640,86" shot event_info_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 640,86" shot event_info_dark 8 "$DARK" "$(lang es)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 640,155" shot event_reminder_sheet_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 213,86 640,520" shot notes_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    # Import, from the toolbar: the screen, and an archive taken in.
    CLICKS="1043,30" shot import_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="1043,30" shot import_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    # The backup screen, from the toolbar.
    CLICKS="1174,30" shot backup_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="1174,30" shot backup_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    # An archive of 600 photos on its way in, the same once in, and a
    # project name the app already has.
    IMPORT_NORTH="1043,30 640,677 wait:1 type:$ARCHIVE_DATA/north.omni"
    CLICKS="$IMPORT_NORTH key:Return!" shot import_working_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="$IMPORT_NORTH key:Return!" shot import_working_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="$IMPORT_NORTH key:Return wait:12" shot import_done_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="$IMPORT_NORTH key:Return wait:12" shot import_done_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="1043,30 640,677 wait:1 type:$ARCHIVE_DATA/bakery.omni key:Return wait:1" \
        shot import_duplicate_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    # A run over 500 photos of 2 MB: the busy button, then the result and
    # the question about the copy of a project the app no longer has.
    CLICKS="1174,30 wait:1 455,173!" shot backup_working_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${BACKUP[@]}"
    CLICKS="1174,30 wait:1 455,173!" shot backup_working_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${BACKUP[@]}"
    CLICKS="1174,30 wait:1 455,173 wait:12" shot backup_done_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${BACKUP[@]}"
    CLICKS="1174,30 wait:1 455,173 wait:12" shot backup_done_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${BACKUP[@]}"
    # Restore from the folder: the question first, then the result (the old
    # flat comes back).
    CLICKS="1174,30 wait:1 824,173" shot restore_confirm_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${BACKUP[@]}"
    CLICKS="1174,30 wait:1 824,173 key:Tab key:space wait:4" shot restore_done_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${BACKUP[@]}"
    CLICKS="1174,30 wait:1 824,173 key:Tab key:space wait:4" shot restore_done_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${BACKUP[@]}"
    CLICKS="$TO_EVENT 213,86 640,520" shot notes_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    # The event's media cards lead to their pagers; the audio plays in the app.
    CLICKS="$TO_EVENT 213,86 640,273" shot event_videos_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 213,86 640,357" shot event_documents_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 213,86 640,357" shot event_documents_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 213,86 640,441" shot event_audios_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    CLICKS="$TO_EVENT 213,86 640,441 $PLAY_AUDIO" shot event_audio_playing_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${EVENT[@]}"
    # A storage folder that cannot be made: the message naming it.
    NO_DATA=1 FULL=1 SCREEN=900x420 shot storage_folder 4
    # Typed text and the way back: the discard question.
    CLICKS="1101,30 type:Casa key:Escape" shot new_project_discard_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="1101,30 type:Casa key:Escape" shot new_project_discard_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="1101,30" shot new_project_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    # A project file that cannot be read, named at the bottom.
    shot projects_unreadable_light 7 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}" "$BROKEN"
    shot projects_unreadable_zh_dark 7 "$DARK" "$(lang zh)" "$ONBOARDED" "${PROJECTS[@]}" "$BROKEN"
    # Keyboard focus on the toolbar.
    CLICKS="300,30 key:Tab" shot projects_focus_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    CLICKS="300,30 key:Tab key:Tab" shot projects_focus_dark 8 "$DARK" "$(lang en)" "$ONBOARDED" "${PROJECTS[@]}"
    # A description of one long word: the timeline keeps its width.
    CLICKS="500,150" shot timeline_long_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${LONG[@]}"
    CLICKS="500,150" shot timeline_long_dark 8 "$DARK" "$(lang hi)" "$ONBOARDED" "${LONG[@]}"
    # The delete question for a project with a very long name: Cancel is the default.
    CLICKS="1045,183" shot projects_long_card_menu_light 8 "$LIGHT" "$(lang en)" "$ONBOARDED" "${LONG[@]}"
}

all_shots
