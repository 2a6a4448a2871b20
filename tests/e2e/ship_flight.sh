#!/usr/bin/env bash
# The flight test level in the real game, started through the level launcher. After the
# arrival the ship shows below the screen centre and the crosshair ring around it; holding W
# flies the ship towards the green pillar ahead, which grows on the screen, and D then moves
# the ship to the right, so the pillar shifts left. No "not found" line in the log, and the
# game exits with status 0. Exact motion is the headless tests' job: this only watches.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
e2e_start_x
# The screen is 1280 x 720 (common.bash): its centre is (640, 360).

# The ship's orange in the lower middle of the screen, and the crosshair's ring (white, or red
# over the target) 22 to 34 pixels from the centre, on both sides and below, away from the
# game's own cursor, which sits at the centre and points down and right.
ship_and_crosshair() {
    local ship ring_left ring_right ring_below
    read -r ship _ _ <<<"$(colour "$1" ship 440 400 840 720)"
    read -r ring_left _ _ <<<"$(colour "$1" crosshair 606 352 618 368)"
    read -r ring_right _ _ <<<"$(colour "$1" crosshair 662 352 674 368)"
    read -r ring_below _ _ <<<"$(colour "$1" crosshair 632 382 648 394)"
    [ "${ship:-0}" -gt 200 ] && [ "${ring_left:-0}" -gt 2 ] && [ "${ring_right:-0}" -gt 2 ] &&
        [ "${ring_below:-0}" -gt 2 ]
}

# True once the pillar covers more than the given number of sampled pixels.
pillar_above() {
    local count
    read -r count _ _ <<<"$(colour "$1" pillar)"
    [ "${count:-0}" -gt "$2" ]
}

# True once the pillar's mean x is left of the given pixel column.
pillar_left_of() {
    local count x
    read -r count x _ <<<"$(colour "$1" pillar)"
    [ "${count:-0}" -gt 0 ] && [ "${x:-9999}" -lt "$2" ]
}

# Presses the key again, as a held key repeats, then runs the check: the hand-over of control
# at the end of the arrival clears every key, and a press made before it would be lost.
holding() {
    local key="$1"
    shift
    xdotool keydown --window "$2" "$key"
    "$@"
}

e2e_start_game "$launcher" Level_FlightTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
# The arrival: a white screen for half a second, 3 s of fly-in, 1 s of HUD. Frame times are
# capped, so a slow software renderer takes longer in wall time: poll for the picture.
e2e_poll 250 0.2 ship_and_crosshair "$id" ||
    e2e_fail "no ship below the centre and crosshair around it after the arrival (ship, rings: $(colour "$id" ship 440 400 840 720))"
echo "PASS: after the arrival the ship shows below the centre and the crosshair around it"

timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
read -r start _ _ <<<"$(colour "$id" pillar)"
[ "$start" -gt 20 ] || e2e_fail "the green pillar is not on the screen ($start pixels)"
e2e_poll 150 0.2 holding w pillar_above "$id" $((start * 3 / 2))
grown=$?
xdotool keyup --window "$id" w
[ "$grown" = 0 ] || e2e_fail "holding W did not make the pillar grow (from $start pixels to $(colour "$id" pillar))"
read -r near near_x _ <<<"$(colour "$id" pillar)"
echo "PASS: holding W made the pillar grow from $start to $near pixels"

e2e_poll 150 0.2 holding d pillar_left_of "$id" $((near_x - 40))
shifted=$?
xdotool keyup --window "$id" d
[ "$shifted" = 0 ] || e2e_fail "holding D did not shift the pillar left of x $near_x ($(colour "$id" pillar))"
echo "PASS: holding D shifted the pillar left from x $near_x to $(colour "$id" pillar | cut -d' ' -f2)"

e2e_close_clean "$id"
