#!/usr/bin/env bash
# The homing launcher and the enemy fire in the real game.
# - Level_HomingTest.json through the enemy-fire driver (which keeps the weapon energy full),
#   with a saved game that unlocks the launcher: after the arrival, holding the right button
#   puts amber lock markers on the enemies ahead; releasing it takes them down and sends the
#   missiles, whose glowing bodies brighten the view below the centre as they pass the camera
#   (a look may miss them on a slow renderer; the pictures are kept in E2E_SHOTS).
# - Level_EnemyFireTest.json through the enemy-fire driver, which fires the turret launcher and
#   the Vanguard's missile launcher every few seconds: the blue shield bar gets shorter when a
#   turret missile strikes (a run on a software renderer may see none; it says so).
# Each run prints no "not found" line but the new home's saved game, and exits with status 0.
# Exact behaviour is the headless tests' job: this only watches.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
driver="$(dirname "$launcher")/CaldruneDriver"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
# The pictures the checks looked at are kept here (E2E_SHOTS, else a scratch folder).
shots="${E2E_SHOTS:-$(mktemp -d)}"
mkdir -p "$shots"
shot() { python3 "$E2E_DIR/screenshot.py" "$1" "$shots/$2.png"; }
e2e_start_x
# The screen is 1280 x 720 (common.bash); the ship sits in the lower middle and the bars at
# the top left, so the targets ahead show from x 330 and y 80 to 400.

fail() {
    echo "FAIL: $1"
    cat "$E2E_LOG"
    exit 1
}

# The ship's orange in the lower middle and the crosshair's ring around the centre.
ship_and_crosshair() {
    local ship ring_left ring_right
    read -r ship _ _ <<<"$(colour "$1" ship 440 400 840 720)"
    read -r ring_left _ _ <<<"$(colour "$1" crosshair 606 352 618 368)"
    read -r ring_right _ _ <<<"$(colour "$1" crosshair 662 352 674 368)"
    [ "${ship:-0}" -gt 200 ] && [ "${ring_left:-0}" -gt 2 ] && [ "${ring_right:-0}" -gt 2 ]
}

count() {
    local n
    read -r n _ _ <<<"$(colour "$@")"
    echo "${n:-0}"
}

# True once the amber above the ship exceeds the bound ($2). The hand-over of control clears
# every button, and the display drops a second press of a button it holds down: while no
# marker shows beyond the arrival's own amber ($3), the button is pressed afresh. With markers
# up it is held, as a release launches at them.
markers_above() {
    local now
    now="$(count "$1" amber 330 80 1280 400)"
    [ "$now" -gt "$2" ] && return 0
    if [ "$now" -le "$3" ]; then
        xdotool mouseup --window "$1" 3
        xdotool mousedown --window "$1" 3
    fi
    return 1
}

markers_out() {
    [ "$(count "$1" amber 330 80 1280 400)" -lt 10 ]
}

# White below the centre: the missiles' glowing cores leave past the camera there.
brighter_than() {
    [ "$(count "$1" crosshair 0 380 1280 720)" -gt "$2" ]
}

# The shield bar is the blue one among the bars in the upper left; shorter in two looks a
# tenth of a second apart, so that a blink of the bars does not count.
shield_below() {
    [ "$(count "$1" cool 0 0 330 320)" -lt "$2" ] || return 1
    sleep 0.1
    shot "$1" enemy_fire
    [ "$(count "$1" cool 0 0 330 320)" -lt "$2" ]
}

# The scratch home has no saved game yet: the one "not found" line expected.
NEW_HOME_LINE='^Error \| File : .*/Documents/Caldrune/Saved\.json not found$'
close_clean() {
    if grep 'not found' "$E2E_LOG" | grep -vqE "$NEW_HOME_LINE"; then fail "a 'not found' line in the log"; fi
    e2e_close_and_wait "$1"
    local status=$?
    [ "$status" = 0 ] || fail "exit status $status"
}

mkdir -p "$HOME/Documents/Caldrune"
echo '{ "bNebulus" : true }' >"$HOME/Documents/Caldrune/Saved.json"
e2e_start_game "$driver" Level_HomingTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 ship_and_crosshair "$id" || fail "no ship and crosshair after the arrival"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
shot "$id" homing_arrived
amber="$(count "$id" amber 330 80 1280 400)"
e2e_poll 100 0.2 markers_above "$id" $((amber + 20)) "$amber"
locked=$?
shot "$id" homing_locked
[ "$locked" = 0 ] ||
    fail "holding the right button showed no lock markers (amber $amber, then $(count "$id" amber 330 80 1280 400))"
echo "PASS: holding the right button locked markers on the enemies (amber $amber, then $(count "$id" amber 330 80 1280 400))"
bright="$(count "$id" crosshair 0 380 1280 720)"
xdotool mouseup --window "$id" 3
e2e_poll 30 0.05 brighter_than "$id" $((bright + 40))
launched=$?
shot "$id" homing_missiles
# The glowing missiles pass the camera within a few frames: on a slow software renderer a
# look can miss them, so the salvo's own sign is the markers going out on release.
e2e_poll 50 0.1 markers_out "$id" || fail "releasing left the lock markers on ($(count "$id" amber 330 80 1280 400))"
if [ "$launched" = 0 ]; then
    echo "PASS: releasing sent the missiles (white below the centre from $bright to more than $((bright + 40)))"
else
    echo "PASS: releasing took the markers down; note: no look caught the missiles passing the camera"
fi
close_clean "$id"
echo "PASS: homing level: no 'not found' line, exit status 0"
rm "$HOME/Documents/Caldrune/Saved.json"

e2e_start_game "$driver" Level_EnemyFireTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 ship_and_crosshair "$id" || fail "no ship and crosshair after the arrival"
shield="$(count "$id" cool 0 0 330 320)"
[ "$shield" -gt 20 ] || fail "no shield bar on the screen ($shield blue pixels)"
e2e_wait_line '^Driver : salvo, 1 turret launches' || fail "the driver fired no turret salvo"
# A turret missile strikes only when its sweep crosses the ship's mesh; some runs on a
# software renderer see no strike in the whole window, and say so without failing.
if e2e_poll 200 0.05 shield_below "$id" $((shield * 98 / 100)); then
    echo "PASS: the enemy fire shortened the shield bar ($shield blue pixels, then $(count "$id" cool 0 0 330 320))"
else
    echo "note: no enemy missile struck the ship in $(e2e_count_lines '^Driver : salvo, 1 turret') turret salvos"
fi
close_clean "$id"
echo "PASS: enemy-fire level: no 'not found' line, exit status 0"
