#!/usr/bin/env bash
# The hazards test level in the real game, started through the level launcher. Its first task
# starts the swarm: after the arrival the rose members of the attacking swarm show around the
# ship. Holding W flies the ship out of the small play area: the warning sign comes up over
# the picture, then the level fades out and reloads, so the arrival's white screen and then
# the ship show again. No "not found" line in the log, and the game exits with status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
e2e_start_x
# The screen is 1280 x 720 (common.bash): the warning sign covers 437..843 x 288..432.

# The ship's orange in the lower middle of the screen.
ship_shows() {
    local ship
    read -r ship _ _ <<<"$(colour "$1" ship 440 400 840 720)"
    [ "${ship:-0}" -gt 200 ]
}

# True once more rose pixels than the given number show: several members, not one.
swarm_shows() {
    local count
    read -r count _ _ <<<"$(colour "$1" rose)"
    [ "${count:-0}" -gt "$2" ]
}

# True once the warm sign (under the red flash) fills its part of the screen.
warning_shows() {
    local count
    read -r count _ _ <<<"$(colour "$1" warm 440 290 840 430)"
    [ "${count:-0}" -gt 1500 ]
}

# True once nearly the whole screen is white: the arrival's overlay of the reloaded level.
screen_white() {
    local count
    read -r count _ _ <<<"$(colour "$1" bright)"
    [ "${count:-0}" -gt 200000 ]
}

# W again before each look: the hand-over of control at the end of the arrival clears every key.
holding_w() {
    xdotool keydown --window "$2" w
    "$@"
}

e2e_start_game "$launcher" Level_HazardsTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
# The arrival takes several seconds of game time, longer in wall time on a slow renderer.
e2e_poll 300 0.2 ship_shows "$id" || e2e_fail "no ship after the arrival ($(colour "$id" ship 440 400 840 720))"
read -r before _ _ <<<"$(colour "$id" warm 440 290 840 430)"
e2e_poll 300 0.2 swarm_shows "$id" 120 ||
    e2e_fail "no swarm around the ship ($(colour "$id" rose) rose pixels)"
E2E_SHOT="${E2E_SHOT_DIR:-$E2E_HOME}/hazards_swarm.png" colour "$id" rose >/dev/null
echo "PASS: the swarm's members show around the ship ($(colour "$id" rose | cut -d' ' -f1) rose pixels)"
[ "${before:-0}" -lt 1500 ] || e2e_fail "the warning shows before the ship left ($before warm pixels)"

timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
e2e_poll 400 0.1 holding_w warning_shows "$id" ||
    e2e_fail "flying out did not bring up the warning ($(colour "$id" warm 440 290 840 430) warm pixels)"
echo "PASS: flying out brought up the warning sign"
e2e_poll 600 0.1 holding_w screen_white "$id"
white=$?
xdotool keyup --window "$id" w
[ "$white" = 0 ] || e2e_fail "flying further did not reload the level ($(colour "$id" bright) bright pixels)"
e2e_poll 300 0.2 ship_shows "$id" || e2e_fail "no ship after the reload's arrival"
echo "PASS: flying further reloaded the level and the arrival ran again"

e2e_close_clean "$id"
