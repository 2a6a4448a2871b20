#!/usr/bin/env bash
# The laser and bombs' test level (the hazards level without its swarm) in the real game,
# started through the level launcher. After the arrival the environment laser's red beam
# lies across the view between its two white end spheres, sweeping above the ship's line.
# The bombs are checked headless: flown at here, the widening view moves the ship into the
# bomb's area, so no pixel region tells the two apart. No "not found" line, and the game
# exits with status 0. Exact behaviour is the headless tests' job: this only watches. The pictures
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

e2e_start_game "$launcher" Level_HazardsLaserTest.json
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

e2e_close_clean "$id"
