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

# True once the class in the region exceeds the bound; the region of that look is saved.
more_than() {
    [ "$(count "$1" "$2")" -gt "$3" ] || return 1
    count "$1" "$2" "$4" >/dev/null
}

# True once both bars are shorter than at the start, in two looks a tenth of a second apart
# so that a blink of the bars does not count.
bars_shorter() {
    [ "$(count red "$HEALTH")" -lt $((health * 95 / 100)) ] && [ "$(count cool "$SHIELD")" -lt $((shield * 90 / 100)) ] ||
        return 1
    sleep 0.1
    [ "$(count red "$HEALTH")" -lt $((health * 95 / 100)) ] && [ "$(count cool "$SHIELD")" -lt $((shield * 90 / 100)) ] ||
        return 1
    python3 "$E2E_DIR/screenshot.py" "$id" "$shots/boss_bars.png"
}

e2e_start_game "$driver" Level_BossWeaponsTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 ship_arrived || e2e_fail "no ship after the arrival"
e2e_wait_line '^Driver : hive boss, ball stream' || exit 1
# The first shots need seconds to reach the ship: the bars are still whole.
health="$(count red "$HEALTH")"
shield="$(count cool "$SHIELD")"
[ "$health" -gt 50 ] && [ "$shield" -gt 50 ] || e2e_fail "no bars at the start (health $health, shield $shield pixels)"
echo "PASS: at the start the health bar shows $health pixels and the shield bar $shield"

e2e_poll 150 0.1 more_than bright "$HIVE" 12 boss_balls || e2e_fail "no glowing balls near the hive boss"
echo "PASS: the hive boss's balls glow near it ($(count bright "$HIVE") bright pixels)"

e2e_wait_line '^Driver : final boss, hyper beam' || exit 1
e2e_poll 150 0.1 more_than bright "$HYPER" 40 boss_hyper || e2e_fail "no hyper beam ($(count bright "$HYPER") bright pixels)"
echo "PASS: the hyper beam shows ($(count bright "$HYPER") bright pixels)"
e2e_poll 150 0.1 more_than red "$ASTEROID" 10 boss_asteroid ||
    e2e_fail "no charged asteroid ($(count red "$ASTEROID") red pixels)"
echo "PASS: the charged asteroid glows red ($(count red "$ASTEROID") red pixels)"

sky="$(count bright "$UPPER")"
e2e_wait_line '^Driver : hive boss, beam cage' || exit 1
e2e_poll 150 0.1 more_than bright "$UPPER" $((sky + 400)) boss_cage ||
    e2e_fail "no cage beams ($sky bright pixels before, then $(count bright "$UPPER"))"
echo "PASS: the cage's beams light up the sky ($sky bright pixels before, then $(count bright "$UPPER"))"

e2e_poll 300 0.2 bars_shorter ||
    e2e_fail "the bars did not shorten (health $health then $(count red "$HEALTH"), shield $shield then $(count cool "$SHIELD"))"
echo "PASS: the bars are shorter (health $health then $(count red "$HEALTH"), shield $shield then $(count cool "$SHIELD"))"

e2e_wait_line '^Exploding: [0-9.e+-]+ MaxCharge: 3$' || exit 1
echo "PASS: the log holds $(e2e_count_lines '^Exploding: ') charge lines"
e2e_close_clean "$id"
