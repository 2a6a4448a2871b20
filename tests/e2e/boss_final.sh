#!/usr/bin/env bash
# The boss test level in the real game, started through the level launcher. The first task
# wakes the hive boss: it rises straight ahead, a yellow ball, and after its first blast
# releases its escort swarm, cyan specks that the ship marks in red; only then is fire
# held straight ahead. The gun destroys the hive boss, the next task breaks the relay's shield and the
# gun destroys the relay; the last wakes the final core behind it, which glows up and, as
# its health falls, red. Destroyed, it collapses into a black hole where it stood, which
# pulls the ship in. No "not found" line in the log, and the game exits with status 0. The
# pictures of a failed look are kept in E2E_SHOTS. Exact behaviour is the headless tests'.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
shots="${E2E_SHOTS:-$(mktemp -d)}"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
e2e_start_x
# The screen is 1280 x 720 (common.bash); the relay and the core lie straight ahead.
CORE="500 200 780 400" # Around the crosshair, where the core shows
HIVE="440 100 840 380" # The risen hive boss ahead, above the ship
# Points around the screen centre, inside the black hole once it has grown, off the
# crosshair's ring. The black hole is a dark violet disc on the black sky, with violet
# specks falling into it; the sky, the core and the fire before it have no such colour.
HOLE_POINTS="640 300 590 330 690 330 600 400 680 400"

count() {
    local n
    read -r n _ _ <<<"$(colour "$@")"
    echo "${n:-0}"
}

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

more_than() {
    seen="$(count "$id" "$1" $2)"
    [ "$seen" -gt "$3" ]
}

# The swarm's members are cyan specks while they patrol, and the ship marks each in red
# brackets: cyan away from the HUD's text and bars, and red away from the boss, the ship
# and the health bar.
swarm_pixels() {
    echo $(($(count "$id" cool 340 130 1280 720) + $(count "$id" red 0 130 440 720) + $(count "$id" red 840 130 1280 720)))
}
swarm_shows() {
    seen="$(swarm_pixels)"
    [ "$seen" -gt $((swarm_before + 60)) ]
}

# True once the class has fallen below the count.
fewer_than() {
    seen="$(count "$id" "$1" $2)"
    [ "$seen" -lt "$3" ]
}

# True once at least two of the points around the centre are violet: much blue, some red, no green.
hole_ahead() {
    local violet=0 r g b
    set -- $HOLE_POINTS
    while [ $# -ge 2 ]; do
        read -r r g b <<<"$(e2e_pixel "$id" "$1" "$2")"
        [ "${b:-0}" -ge 25 ] && [ "${g:-255}" -lt 12 ] && [ "${r:-255}" -lt "${b:-0}" ] &&
            violet=$((violet + 1))
        shift 2
    done
    seen="$violet"
    [ "$violet" -ge 2 ]
}

fail() {
    xdotool mouseup --window "$id" 1 2>/dev/null
    E2E_SHOT="$shots/boss_final_fail.png" colour "$id" bright >/dev/null 2>&1 &&
        echo "the window at the failure: $shots/boss_final_fail.png"
    echo "FAIL: $1"
    cat "$E2E_LOG"
    exit 1
}

e2e_start_game "$launcher" Level_BossTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 arrived "$id" || fail "no ship below the centre and crosshair around it after the arrival"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
# The crosshair turns red over a target: its pixels count before the glow does.
red_before="$(count "$id" red $CORE)"
hive_before="$(count "$id" yellow $HIVE)"
swarm_before="$(swarm_pixels)"
hole_ahead && fail "the centre is violet before any fire ($seen points)"
echo "PASS: after the arrival the ship and crosshair show; $red_before red, $hive_before yellow pixels ahead"

# The hive boss rises from far below; its rise ends with its "Activate" animation.
e2e_poll 600 0.2 more_than yellow "$HIVE" $((hive_before + 100)) ||
    fail "no risen hive boss ahead ($seen yellow pixels)"
echo "PASS: the risen hive boss shows ahead ($seen yellow pixels)"
# The escort goes 2 s into the laser period that follows the first blast, and attacks the ship.
e2e_poll 900 0.2 swarm_shows || fail "no escort swarm ($seen cyan and marker pixels)"
echo "PASS: the hive boss's escort swarm shows ($seen cyan and marker pixels)"
e2e_poll 900 0.2 firing fewer_than yellow "$HIVE" $((hive_before + 40)) ||
    fail "holding fire did not destroy the hive boss ($seen yellow pixels left)"
echo "PASS: the hive boss is gone ($seen yellow pixels ahead)"

# The core is a large disc: more red than the strike bursts on the relay before it.
e2e_poll 1500 0.2 firing more_than red "$CORE" $((red_before + 1000)) ||
    fail "holding fire showed no red glow on the core ahead ($seen pixels)"
echo "PASS: the core glows red ahead ($seen pixels)"
e2e_poll 1500 0.2 firing hole_ahead || fail "no black hole where the core was ($seen of 5 points violet)"
echo "PASS: a black hole shows where the core was"
xdotool mouseup --window "$id" 1

# The scratch home has no saved game yet: the one "not found" line expected.
NEW_HOME_LINE='^Error \| File : .*/Documents/Caldrune/Saved\.json not found$'
if grep 'not found' "$E2E_LOG" | grep -vqE "$NEW_HOME_LINE"; then fail "a 'not found' line in the log"; fi
e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS: no 'not found' line, exit status 0"
