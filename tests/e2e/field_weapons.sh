#!/usr/bin/env bash
# The two special-weapon test levels in the real game, started through the level launcher.
# On the singularity level a right click sends the dark sphere, whose violet swirl then shows
# ahead of the ship; on the time-dilation level a right click grows the glowing hexagon field
# around the ship until it fills most of the view. A screenshot of each is kept beside the
# build's binaries. No "not found" line in either log, and both games exit with status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
e2e_start_x
# The screen is 1280 x 720 (common.bash); the part above y 440 is ahead of the ship.
AHEAD=(0 0 1280 440)
WHOLE=(0 0 1280 720)

fail() {
    echo "FAIL: $1"
    cat "$E2E_LOG"
    exit 1
}

# The ship below the screen centre: the arrival is over once it shows.
ship_shown() {
    local ship
    read -r ship _ _ <<<"$(colour "$1" ship 440 400 840 720)"
    [ "${ship:-0}" -gt 200 ]
}

# ID CLASS LIMIT X0 Y0 X1 Y1: more pixels of the class than the limit in the rectangle.
count_above() {
    local count
    read -r count _ _ <<<"$(colour "$1" "$2" "${@:4}")"
    [ "${count:-0}" -gt "$3" ]
}

# One right click, then up to 4 s for the count to pass the limit; a few tries, as a click
# that lands before the hand-over of control is lost (each costs the weapon's energy).
click_until() {
    local id="$1"
    for _ in 1 2 3 4; do
        xdotool mousemove --window "$id" 640 360 click --window "$id" 3
        e2e_poll 40 0.1 count_above "$@" && return 0
    done
    return 1
}

# LEVEL SHOT WHAT CLASS FACTOR X0 Y0 X1 Y1: after a right click the class covers more than
# the given factor times its pixels before, and at least 30 more.
run_level() {
    local level="$1" shot="$2" what="$3" class="$4" factor="$5"
    local rect=("${@:6}")
    e2e_start_game "$launcher" "$level"
    local id
    id="$(e2e_wait_window)" || exit 1
    e2e_skip_splash "$id" || exit 1
    e2e_poll 250 0.2 ship_shown "$id" || fail "$level: no ship after the arrival"
    timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
    local before limit
    read -r before _ _ <<<"$(colour "$id" "$class" "${rect[@]}")"
    limit=$((before * factor + 30))
    click_until "$id" "$class" "$limit" "${rect[@]}" ||
        fail "$level: a right click showed no $what ($(colour "$id" "$class" "${rect[@]}") $class, $before before)"
    local after
    read -r after _ _ <<<"$(E2E_SHOT="$PWD/$shot" colour "$id" "$class" "${rect[@]}")"
    echo "PASS: $level: a right click showed $what ($after $class pixels, $before before; $shot)"
    # The scratch home has no saved game yet: the one "not found" line expected.
    local new_home_line='^Error \| File : .*/Documents/Caldrune/Saved\.json not found$'
    if grep 'not found' "$E2E_LOG" | grep -vqE "$new_home_line"; then fail "$level: a 'not found' line in the log"; fi
    e2e_close_and_wait "$id"
    local status=$?
    [ "$status" = 0 ] || fail "$level: exit status $status"
    echo "PASS: $level: no 'not found' line, exit status 0"
}

run_level Level_SingularityTest.json e2e_singularity.png "the singularity's swirl" swirl 1 "${AHEAD[@]}"
run_level Level_TimeDilationTest.json e2e_time_dilation.png "the dilation field" bright 3 "${WHOLE[@]}"
