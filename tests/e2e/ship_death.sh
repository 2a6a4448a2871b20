#!/usr/bin/env bash
# The ship's health in the real game on the flight test level, started through the level
# launcher. After the arrival the G+H chord (50 damage a press) shortens the blue shield bar
# while the red health bar stays whole; more presses kill the ship: the screen goes white,
# the level reloads (the switch rewrites "Saved.json") and the new ship's bars are full
# again. No "not found" line in the log, and the game exits with status 0. The timings and
# values are the headless tests' job: this only watches.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
e2e_start_x

# The bars are HUD meshes riding with the ship, so they stand still on the screen only once
# the chase camera has settled behind it: in the upper left part, away from the crosshair at
# the centre, health (red) above the shield (blue). Each grows to the right with its value.
BARS="0 0 600 320"
health_bar() { colour "$1" red $BARS | cut -d' ' -f1; }
shield_bar() { colour "$1" cool $BARS | cut -d' ' -f1; }

# True once the bars show and hold still between two looks; keeps the last look's counts
# in health and shield.
health=0
shield=0
bars_steady() {
    local before="$health"
    health="$(health_bar "$1")"
    shield="$(shield_bar "$1")"
    [ "$health" -gt 100 ] && [ "$shield" -gt 100 ] && [ "$((health * 50))" -ge "$((before * 49))" ] &&
        [ "$((health * 49))" -le "$((before * 50))" ]
}

# True once both bars are as long as they were at full value after the first arrival.
bars_full() {
    bars_steady "$1" && [ "$((health * 10))" -ge "$((full_health * 9))" ] &&
        [ "$((shield * 10))" -ge "$((full_shield * 9))" ]
}

# True once the shield bar is below three quarters of its full length with the health bar
# whole: the shield takes the damage first.
shield_shortened() {
    health="$(health_bar "$1")"
    shield="$(shield_bar "$1")"
    [ "$((shield * 4))" -lt "$((full_shield * 3))" ] && [ "$((health * 10))" -ge "$((full_health * 9))" ]
}

# True once nearly the whole screen is white.
screen_white() {
    local count
    read -r count _ _ <<<"$(colour "$1" bright)"
    [ "${count:-0}" -gt 200000 ]
}

# True once "Saved.json" was written after the marker file.
saved_rewritten() { [ "$HOME/Documents/Caldrune/Saved.json" -nt "$marker" ]; }

# H pressed while G is held is the damage chord. A level's start forgets keys held before it,
# so the chord is pressed again before each look, and stays down in between so that a slow
# frame still sees the press.
chord_then() {
    xdotool keyup --window "$id" h keyup --window "$id" g
    xdotool keydown --window "$id" g keydown --window "$id" h
    "$@"
}
chord_up() { xdotool keyup --window "$id" h keyup --window "$id" g; }

fail() {
    chord_up
    e2e_fail "$1"
}

e2e_start_game "$launcher" Level_FlightTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
# The arrival: a white screen, the fly-in, then the HUD. Frame times are capped, so a slow
# software renderer takes longer in wall time: poll for the picture.
e2e_poll 300 0.3 bars_steady "$id" || fail "no steady bars after the arrival (health $health, shield $shield pixels)"
full_health="$health"
full_shield="$shield"
echo "PASS: after the arrival the health bar shows $health pixels and the shield bar $shield"

timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
e2e_poll 50 0.2 chord_then shield_shortened "$id" ||
    fail "G+H did not shorten the shield bar alone (shield $shield, health $health pixels)"
echo "PASS: G+H shortened the shield bar to $shield pixels, the health bar stays at $health"

marker="$(mktemp -p "$E2E_HOME")"
e2e_poll 400 0.2 chord_then screen_white "$id"
white=$?
chord_up
[ "$white" = 0 ] || fail "the ship's death did not turn the screen white ($(colour "$id" bright) bright)"
echo "PASS: more presses killed the ship and the screen went white"

e2e_poll 300 0.2 saved_rewritten || fail "the level did not reload: Saved.json was not written"
e2e_poll 300 0.3 bars_full "$id" || fail "the bars are not full after the reload (health $health, shield $shield pixels)"
echo "PASS: the level reloaded (Saved.json rewritten) and the bars are full again"

e2e_close_clean "$id"
