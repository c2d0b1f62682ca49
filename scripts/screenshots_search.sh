#!/usr/bin/env bash
# Pictures of the global search (hits, the empty prompt, no hits, an item's
# preview), of a project's statistics and of the calendar's two-week and
# one-week forms, in light and dark; scripts/screenshots_timeline.sh takes
# them (with DISPLAY set, from that X server).
#
#   scripts/screenshots_search.sh           every one of these shots
#   scripts/screenshots_search.sh NAME...   only those (search_light, stats_dark, ...)
set -euo pipefail
cd "$(dirname "$0")/.."
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(search_light search_dark search_prompt_light search_none_dark search_preview_dark
                                  stats_light stats_dark stats_narrow_dark calendar_two_weeks_light calendar_week_dark)
exec scripts/screenshots_timeline.sh "${names[@]}"
