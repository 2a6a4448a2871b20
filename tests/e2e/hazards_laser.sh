#!/usr/bin/env bash
# The hazards test level in the real game, started through the level launcher. After the
# arrival the environment laser's red beam lies across the view between its two white end
# spheres, sweeping above the ship's line. The bomb ahead of the ship is just out of reach:
# holding W until it sinks in the area below the crosshair brings the ship within reach,
# which arms it. The ship then drifts to rest, and
# when the bomb's 12 s fuse ends it blows: its burst shows in fire colours around it, or the
# ship's shield bar is shorter than at rest. No "not found" line, and the game exits with
# status 0. Exact behaviour is the headless tests' job: this only watches. The pictures
# looked at are kept in E2E_SHOTS (else a scratch folder).
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
shots="${E2E_SHOTS:-$(mktemp -d)}"
mkdir -p "$shots"
shot() { python3 "$E2E_DIR/screenshot.py" "$1" "$shots/$2.png"; }
count() {
    local n
    read -r n _ _ <<<"$(colour "$@")"
    echo "${n:-0}"
}
e2e_start_x
# The screen is 1280 x 720 (common.bash); the ship sits in the lower middle and the bars at
# the top left, so the view ahead is x 330 to 1280 and y 0 to 400.

# The ship's orange in the lower middle of the screen: the arrival is over.
ship_shown() { [ "$(count "$1" ship 440 400 840 720)" -gt 200 ]; }

# The beam's red across the view ahead, and the near-white of its end spheres to the left and
# to the right of the crosshair (the beam runs from about x 250 to x 1030 as it sweeps).
beam_shown() {
    [ "$(count "$1" red 330 0 1280 400)" -gt 40 ] && [ "$(count "$1" bright 150 150 400 450)" -gt 2 ] &&
        [ "$(count "$1" bright 900 150 1130 450)" -gt 2 ]
}

# The bomb's red glow between the crosshair and the ship (the beam sweeps above the centre),
# and its burst's fire later.
BOMB_AREA=(540 396 740 462)

# Presses W again, as a held key repeats (the end of the arrival clears every key), until the
# bomb's glow in the area is below the given count: nearing it, the camera sees it lower down.
closing_in() {
    xdotool keydown --window "$1" w
    [ "$(count "$1" warm "${BOMB_AREA[@]}")" -lt "$2" ]
}

# The ship at rest: the shield bar (which hangs in the scene beside the ship) full and the same
# in two looks.
at_rest() {
    local first
    first="$(count "$1" cool 0 0 330 320)"
    sleep 0.3
    [ "$first" -gt 600 ] && [ "$(count "$1" cool 0 0 330 320)" = "$first" ]
}

# Fire colours around the bomb grew past the baseline, or the shield bar shrank below its own;
# two looks a tenth of a second apart, so that a blink does not count.
blown() {
    [ "$(count "$1" warm "${BOMB_AREA[@]}")" -gt "$2" ] && return 0
    [ "$(count "$1" cool 0 0 330 320)" -lt "$3" ] || return 1
    sleep 0.1
    [ "$(count "$1" cool 0 0 330 320)" -lt "$3" ]
}

e2e_start_game "$launcher" Level_HazardsTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 ship_shown "$id" || e2e_fail "no ship below the centre after the arrival"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
e2e_poll 100 0.1 beam_shown "$id"
beam=$?
shot "$id" hazards_beam
seen="$(count "$id" red 330 0 1280 400) red, $(count "$id" bright 150 150 400 450) and $(count "$id" bright 900 150 1130 450) white at the ends"
[ "$beam" = 0 ] || e2e_fail "no laser beam between its supports ahead ($seen)"
echo "PASS: the laser beam lies across the view between its supports ($seen)"

far="$(count "$id" warm "${BOMB_AREA[@]}")"
[ "$far" -gt 20 ] || e2e_fail "no bomb glowing ahead ($far warm pixels)"
e2e_poll 150 0.1 closing_in "$id" $((far / 2))
closed=$?
xdotool keyup --window "$id" w
[ "$closed" = 0 ] || e2e_fail "holding W did not bring the ship to the bomb ($far warm pixels, then $(count "$id" warm "${BOMB_AREA[@]}"))"
e2e_poll 150 0.2 at_rest "$id" || e2e_fail "the ship did not come to rest (shield bar $(count "$id" cool 0 0 330 320) pixels)"
warm="$(count "$id" warm "${BOMB_AREA[@]}")"
shield="$(count "$id" cool 0 0 330 320)"
shot "$id" hazards_armed
e2e_poll 400 0.1 blown "$id" $((warm + 150)) $((shield * 98 / 100))
hit=$?
shot "$id" hazards_bomb
looked="warm $warm, then $(count "$id" warm "${BOMB_AREA[@]}"); shield $shield, then $(count "$id" cool 0 0 330 320)"
[ "$hit" = 0 ] || e2e_fail "the bomb ahead did not blow ($looked)"
echo "PASS: the bomb ahead armed as the ship neared and blew ($looked)"

e2e_close_clean "$id"
