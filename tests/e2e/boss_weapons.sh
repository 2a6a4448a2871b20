#!/usr/bin/env bash
# The bosses' guns in the real game: Level_BossWeaponsTest.json through the enemy-fire driver,
# which drives them on the bosses' timetable. Seen from the ship after its arrival (the screen
# is 1280 x 720; x grows to the ship's left in the world, so the hive boss shows to the right
# of the centre and the final boss to the left):
# - the hive boss's glowing balls near it, upper right;
# - its cage's long beams lighting up the upper part of the view;
# - the hyper beam's white line from the final boss towards the centre, and the asteroid it
#   charges turning red where the beam ends;
# - the health and shield bars shorter than at the start.
# The log holds the asteroids' charge lines and no "not found" line but the new home's saved
# game, and the game exits with status 0. The pictures are kept in E2E_SHOTS. Exact behaviour
# is the headless tests' job: this only watches.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
driver="$(dirname "$launcher")/CaldruneDriver"
shots="${E2E_SHOTS:-$(mktemp -d)}"
mkdir -p "$shots"
e2e_start_x

# Regions: x0 y0 x1 y1.
HIVE="700 180 1000 330"      # Around the hive boss, where its balls leave
UPPER="340 0 1280 300"       # The sky above the bosses, right of the bars
HYPER="470 334 535 354"      # The hyper beam between the final boss and the first asteroid
ASTEROID="540 322 606 364"   # The first asteroid on the hyper beam, left of the crosshair
HEALTH="40 45 340 70"        # The red health bar
SHIELD="40 100 340 128"      # The blue shield bar

# Pixels of a colour class in a region; with a picture name, that look is also saved.
count() {
    local n
    read -r n _ _ <<<"$(E2E_SHOT="${3:+$shots/$3.png}" python3 "$E2E_DIR/screen_colour.py" "$id" "$1" $2)"
    echo "${n:-0}"
}

ship_arrived() {
    local ship
    read -r ship _ _ <<<"$(python3 "$E2E_DIR/screen_colour.py" "$id" ship 440 400 840 720)"
    [ "${ship:-0}" -gt 200 ]
}

# True once the class in the region exceeds the bound; that look's count is kept in seen and
# its region saved.
seen=0
more_than() {
    seen="$(count "$1" "$2" "$4")"
    [ "$seen" -gt "$3" ]
}

# True once both bars show and hold still between two looks; keeps the last look's counts.
health=0
shield=0
bars_steady() {
    local before="$health" shield_before="$shield"
    health="$(count red "$HEALTH")"
    shield="$(count cool "$SHIELD")"
    [ "$health" -gt 50 ] && [ "$shield" -gt 50 ] && [ "$((health * 50))" -ge "$((before * 49))" ] &&
        [ "$((health * 49))" -le "$((before * 50))" ] && [ "$((shield * 49))" -le "$((shield_before * 50))" ]
}

# True once both bars are shorter than at the start, the health bar still above the driver's
# floor of half (so that a white death screen does not count), in two looks a tenth of a
# second apart so that a blink of the bars does not count.
bars_shorter_once() {
    local h s
    h="$(count red "$HEALTH")"
    s="$(count cool "$SHIELD")"
    [ "$h" -lt $((health * 95 / 100)) ] && [ "$h" -gt $((health * 40 / 100)) ] && [ "$s" -lt $((shield * 90 / 100)) ]
}
bars_shorter() {
    bars_shorter_once || return 1
    sleep 0.1
    bars_shorter_once || return 1
    python3 "$E2E_DIR/screenshot.py" "$id" "$shots/boss_bars.png"
}

e2e_start_game "$driver" Level_BossWeaponsTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 ship_arrived || e2e_fail "no ship after the arrival"
# The bars ride with the ship and hold still once the chase camera has settled behind it, in
# the seconds the driver waits before the bosses fire.
e2e_poll 100 0.3 bars_steady || e2e_fail "no steady bars at the start (health $health, shield $shield pixels)"
echo "PASS: at the start the health bar shows $health pixels and the shield bar $shield"

e2e_poll 150 0.1 more_than bright "$HIVE" 12 boss_balls || e2e_fail "no glowing balls near the hive boss"
echo "PASS: the hive boss's balls glow near it ($seen bright pixels)"

e2e_wait_line '^Driver : final boss, hyper beam' || exit 1
e2e_poll 150 0.1 more_than bright "$HYPER" 40 boss_hyper || e2e_fail "no hyper beam ($seen bright pixels)"
echo "PASS: the hyper beam shows ($seen bright pixels)"
e2e_poll 150 0.1 more_than red "$ASTEROID" 10 boss_asteroid ||
    e2e_fail "no charged asteroid ($seen red pixels)"
echo "PASS: the charged asteroid glows red ($seen red pixels)"

sky="$(count bright "$UPPER")"
e2e_wait_line '^Driver : hive boss, beam cage' || exit 1
e2e_poll 150 0.1 more_than bright "$UPPER" $((sky + 400)) boss_cage ||
    e2e_fail "no cage beams ($sky bright pixels before, then $seen)"
echo "PASS: the cage's beams light up the sky ($sky bright pixels before, then $seen)"

e2e_poll 300 0.2 bars_shorter ||
    e2e_fail "the bars did not shorten (health $health then $(count red "$HEALTH"), shield $shield then $(count cool "$SHIELD"))"
echo "PASS: the bars are shorter (health $health then $(count red "$HEALTH"), shield $shield then $(count cool "$SHIELD"))"

e2e_wait_line '^Exploding: [0-9.e+-]+ MaxCharge: 3$' || exit 1
echo "PASS: the log holds $(e2e_count_lines '^Exploding: ') charge lines"
e2e_close_clean "$id"
