#!/usr/bin/env bash
# The spawners in the real game: Level_EnemiesTest.json through the spawn watcher, which
# prints a "Watch : ..." line whenever a portal or a carrier releases.
# - With no input the awake carrier ahead releases its kamikazes.
# - Holding W flies the ship toward the portal until the level's trigger wakes it: the portal
#   opens and lets its enemies out.
# - No "not found" line but the new home's saved game; closing the window mid-combat exits
#   with status 0.
# Exact behaviour is the headless tests' job: this only watches.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
watcher="$(dirname "$launcher")/CaldruneSpawnWatch"
e2e_start_x

# Presses W again before each look: the hand-over of control at the end of the arrival
# clears every key, and a press made before it would be lost.
flying_until() {
    xdotool keydown --window "$1" w
    e2e_count_lines "$2" | grep -qv '^0$'
}

e2e_start_game "$watcher" Level_EnemiesTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
released() { grep -qE "$1" "$E2E_LOG"; }
e2e_poll 300 0.3 released '^Watch : carrier releases out [1-9]' || e2e_fail "the carrier released nothing"
echo "PASS: the carrier released kamikazes ($(grep -c '^Watch : carrier releases' "$E2E_LOG") changes seen)"
[ "$(e2e_count_lines '^Watch : portal enemies out [1-9]')" = 0 ] || e2e_fail "the portal released before the ship came near"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
e2e_poll 300 0.2 flying_until "$id" '^Watch : a portal opens' || e2e_fail "flying toward the portal did not wake it"
echo "PASS: the ship's approach set off the portal's trigger"
e2e_poll 300 0.2 flying_until "$id" '^Watch : portal enemies out [1-9]' || e2e_fail "the opened portal released nothing"
xdotool keyup --window "$id" w
echo "PASS: the portal let its enemies out"

e2e_close_clean "$id"
