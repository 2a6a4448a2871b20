#!/usr/bin/env bash
# The weapons test level in the real game, started through the level launcher. After the
# arrival, holding the left button fires the machine gun: its shots strike the "Enemy" unit
# ahead, whose red strike bursts (and, at zero health, its fiery destruction) show around the
# screen centre, and the energy bar at the top left is longer than before. The machine gun's
# own shots are 5 units wide, below a pixel at the unit's distance: its bursts show them.
# The mouse wheel then selects the chain gun, whose white bolts show ahead, the shock-wave and
# spread guns (violet shots and blasts, yellow pellets), and the right button fires the fork
# gun's fan of white shots. No "not found" line in the log, and the game exits with status 0.
# Exact behaviour is the headless tests'.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
e2e_start_x
# The screen is 1280 x 720 (common.bash); the ship shows below its centre, from y 440 down.
AHEAD="300 100 980 390"  # Above the ship and the navigation ring: where the shots fly
TARGET="560 250 720 390" # Around the unit straight ahead and the crosshair
ENERGY_BAR="0 0 640 300" # The energy bar, yellow; the view widens with speed and moves it

count() {
    local n
    read -r n _ _ <<<"$(colour "$@")"
    echo "${n:-0}"
}

# The ship close below the centre and the crosshair's ring around it: the arrival is over.
arrived() {
    [ "$(count "$1" ship 440 400 840 720)" -gt 200 ] && [ "$(count "$1" crosshair 606 352 618 368)" -gt 2 ] &&
        [ "$(count "$1" crosshair 662 352 674 368)" -gt 2 ]
}

# Presses the left button afresh before each look: the level's start forgets held buttons,
# and the display drops a second press of a button it holds down.
firing() {
    xdotool mouseup --window "$id" 1
    xdotool mousedown --window "$id" 1
    "$@"
}

# True once the class has more pixels than the bound in the rectangle; the count is kept in $seen.
more_than() {
    seen="$(count "$id" "$1" $2)"
    [ "$seen" -gt "$3" ]
}

# Bright pixels ahead but off the crosshair, whose ring is white over nothing.
bright_ahead() {
    echo $(($(count "$id" bright 300 100 590 390) + $(count "$id" bright 690 100 980 390) +
        $(count "$id" bright 590 100 690 310)))
}

bright_above() {
    seen="$(bright_ahead)"
    [ "$seen" -gt "$1" ]
}

# Presses the right button before each look, one fan per press. The press is held half a
# second: a click's down and up can fall in one frame of a loaded machine and cancel out.
fanning() {
    xdotool mousedown --window "$id" 3
    sleep 0.5
    xdotool mouseup --window "$id" 3
    "$@"
}

fail() {
    xdotool mouseup --window "$id" 1 2>/dev/null
    echo "FAIL: $1"
    cat "$E2E_LOG"
    exit 1
}

e2e_start_game "$launcher" Level_WeaponsTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 arrived "$id" || fail "no ship below the centre and crosshair around it after the arrival"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
bar_before="$(count "$id" yellow $ENERGY_BAR)"
# The crosshair turns red over the unit: its pixels count as warm before any strike.
warm_before="$(count "$id" warm $TARGET)"
echo "PASS: after the arrival the ship and crosshair show; energy bar $bar_before pixels"

e2e_poll 150 0.2 firing more_than warm "$TARGET" $((warm_before + 6)) ||
    fail "holding the left button showed no strike bursts ahead ($seen pixels)"
echo "PASS: the machine gun's strikes burst red on the unit ahead ($seen pixels)"
e2e_poll 150 0.2 firing more_than yellow "$ENERGY_BAR" $((bar_before + 10)) ||
    fail "the energy bar did not grow while firing (from $bar_before to $seen pixels)"
echo "PASS: the energy bar grew from $bar_before to $seen pixels"
xdotool mouseup --window "$id" 1

# The wheel forward: the chain gun, whose bolts glow white; against what was bright before.
xdotool click --window "$id" 4
before="$(bright_ahead)"
e2e_poll 150 0.2 firing bright_above $((before + 40)) || fail "the chain gun showed no bolts ahead ($seen pixels)"
echo "PASS: the chain gun's bolts show ahead ($seen pixels)"
xdotool mouseup --window "$id" 1

# On to the shock-wave gun.
xdotool click --window "$id" 4
e2e_poll 150 0.2 firing more_than violet "$AHEAD" 40 ||
    fail "the shock-wave gun showed no violet shots ahead ($seen pixels)"
echo "PASS: the shock-wave gun's shots and blasts show ahead ($seen pixels)"
xdotool mouseup --window "$id" 1

xdotool click --window "$id" 4
e2e_poll 150 0.2 firing more_than yellow "$TARGET" 4 ||
    fail "the spread gun showed no yellow pellets ahead ($seen pixels)"
echo "PASS: the spread gun's pellets show ahead ($seen pixels)"
xdotool mouseup --window "$id" 1

# The right button: a fan of the fork gun's white shots, paid from the energy the guns gained.
before="$(bright_ahead)"
e2e_poll 150 0.2 fanning bright_above $((before + 40)) || fail "the right button showed no fork fan ahead ($seen pixels)"
echo "PASS: the right button fires the fork gun's fan ($seen pixels)"

# The scratch home has no saved game yet: the one "not found" line expected.
NEW_HOME_LINE='^Error \| File : .*/Documents/Caldrune/Saved\.json not found$'
if grep 'not found' "$E2E_LOG" | grep -vqE "$NEW_HOME_LINE"; then fail "a 'not found' line in the log"; fi
e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS: no 'not found' line, exit status 0"
