#!/usr/bin/env bash
# The enemies test level's turret and module in the real game, started through the level
# launcher on a level without the carrier and portal: their kamikazes ram the ship thousands of
# units off its line, which on a slow machine takes it out of the turret's reach before the
# checks are done. Straight ahead of the arrival stand a turret and, to its left, an empty module.
# - With no input the turret wakes and fires its homing salvos: the blue shield bar in the
#   upper left grows shorter than it was after the arrival.
# - Holding the left button shoots the turret down: its region of the screen turns grey.
# - W flies the ship on into the turret's capture range, just ahead: its region glows blue
#   as the capture rises, and stays blue once it is converted. W comes in short pushes, each
#   left to coast out, until the glow shows: held on until a loaded machine showed the glow,
#   the ship would have passed the turret.
# No "not found" line in the log, and closing the window mid-combat exits with status 0.
# Exact behaviour is the headless tests': this only watches. The pictures the checks looked
# at are kept in E2E_SHOTS (else a scratch folder).
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
shots="${E2E_SHOTS:-$(mktemp -d)}"
mkdir -p "$shots"
shot() { python3 "$E2E_DIR/screenshot.py" "$1" "$shots/$2.png"; }
e2e_start_x
# The screen is 1280 x 720 (common.bash); the ship shows below its centre, from y 440 down,
# the bars at the top left, and the turret straight ahead around the crosshair.
TURRET="560 240 720 400"
BARS="0 0 330 320"

count() {
    local n
    read -r n _ _ <<<"$(colour "$@")"
    echo "${n:-0}"
}

# The ship, the crosshair and the shield bar, the bar the same in two looks half a second
# apart: on a slow machine the turret's red markers can stand where the crosshair will be
# before the bars come up.
arrived() {
    [ "$(count "$1" ship 440 400 840 720)" -gt 200 ] && [ "$(count "$1" crosshair 606 352 618 368)" -gt 2 ] &&
        [ "$(count "$1" crosshair 662 352 674 368)" -gt 2 ] || return 1
    local bar
    bar="$(count "$1" cool $BARS)"
    [ "$bar" -gt 20 ] || return 1
    sleep 0.5
    [ "$(count "$1" cool $BARS)" = "$bar" ]
}

# Shorter in two looks a tenth of a second apart, so that a blink of the bars does not count.
shield_below() {
    [ "$(count "$1" cool $BARS)" -lt "$2" ] || return 1
    sleep 0.1
    [ "$(count "$1" cool $BARS)" -lt "$2" ]
}

# The turret's region holds more than the bound of the colour in two looks half a second
# apart: the hostile glow passes through grey, but not for that long.
region_is() {
    [ "$(count "$1" "$2" $TURRET)" -gt "$3" ] || return 1
    sleep 0.5
    [ "$(count "$1" "$2" $TURRET)" -gt "$3" ]
}

# Presses the left button afresh before each look: the level's start forgets held buttons,
# and the display drops a second press of a button it holds down.
firing() {
    xdotool mouseup --window "$id" 1
    xdotool mousedown --window "$id" 1
    "$@"
}

# One short push of W: the ship gains a little speed and coasts on.
push() {
    xdotool keydown --window "$id" w
    sleep 0.25
    xdotool keyup --window "$id" w
}

# The ship has coasted out: the turret's region is the same in two looks half a second apart.
coasted() {
    local first
    first="$(count "$1" grey $TURRET)"
    sleep 0.5
    [ "$(count "$1" grey $TURRET)" = "$first" ]
}

# Pushes until the capture glow shows, each push left to coast out first.
approach() {
    local blue="$1"
    for _ in $(seq 80); do
        more_than "$id" blue "$blue" && return 0
        push
        e2e_poll 40 0.2 coasted "$id"
    done
    more_than "$id" blue "$blue"
}

more_than() {
    [ "$(count "$1" "$2" $TURRET)" -gt "$3" ]
}

fail() {
    xdotool mouseup --window "$id" 1 2>/dev/null
    shot "$id" failed
    e2e_fail "$1"
}

e2e_start_game "$launcher" Level_EnemiesTurretTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 250 0.2 arrived "$id" || fail "no ship below the centre and crosshair around it after the arrival"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
shot "$id" arrived
shield="$(count "$id" cool $BARS)"
[ "$shield" -gt 20 ] || fail "no shield bar on the screen ($shield blue pixels)"
echo "PASS: after the arrival the ship and crosshair show; shield bar $shield pixels"

e2e_poll 200 0.2 shield_below "$id" $((shield * 98 / 100)) ||
    fail "the turret's fire left the shield bar as it was ($shield, then $(count "$id" cool $BARS) pixels)"
shot "$id" turret_fire
echo "PASS: with no input the awake turret's salvos shortened the shield bar ($shield, then $(count "$id" cool $BARS))"

grey_before="$(count "$id" grey $TURRET)"
e2e_poll 400 0.2 firing region_is "$id" grey $((grey_before + 40)) ||
    fail "holding the left button did not turn the turret grey ($grey_before, then $(count "$id" grey $TURRET))"
xdotool mouseup --window "$id" 1
shot "$id" turret_grey
echo "PASS: shot down, the turret's region turned grey ($grey_before, then $(count "$id" grey $TURRET))"

blue_before="$(count "$id" blue $TURRET)"
approach $((blue_before + 10)) ||
    fail "flying on showed no capture glow on the turret ($blue_before, then $(count "$id" blue $TURRET))"
e2e_poll 100 0.2 region_is "$id" blue $((blue_before + 40)) ||
    fail "within its capture range the turret did not turn blue ($blue_before, then $(count "$id" blue $TURRET))"
shot "$id" turret_blue
echo "PASS: within its capture range the turret turned blue ($blue_before, then $(count "$id" blue $TURRET))"

# Mid-combat: the ship still flying, the converted turret firing at the hostile module.
e2e_close_clean "$id"
