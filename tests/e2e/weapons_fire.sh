#!/usr/bin/env bash
# The weapons test level on ticks (the tick-exact mode). After the arrival, the left button
# held fires the machine gun: its shots fly, show on their path in a screenshot, strike the
# unit straight ahead ("Enemy_Near"), whose health falls, and gain the ship energy. The mouse
# wheel then selects the chain gun, the shock-wave gun and the spread gun in turn, each firing
# its own shots while the button is held, and the right button fires the fork gun's fan of
# five, paid from the energy the guns gained. No "not found" line but the new home's saved game.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x

script="$E2E_HOME/fire.txt"
cat >"$script" <<'TICKS'
600 mouse down left   # the machine gun
720 mouse up left
730 wheel forward     # the chain gun
740 mouse down left
860 mouse up left
870 wheel forward     # the shock-wave gun
880 mouse down left
1000 mouse up left
1010 wheel forward    # the spread gun
1020 mouse down left
1140 mouse up left
1150 mouse down right # the fork gun's fan
1152 mouse up right
TICKS
idle="$E2E_HOME/idle.png" firing="$E2E_HOME/firing.png"
e2e_ticks "$launcher" Level_WeaponsTest.json 1180 "$script" --probe-every 10 --objects Enemy_Near \
    --screenshot "590:$idle" --screenshot "630:$firing" || exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"
field() { e2e_field "$(e2e_probe "$1" "$2")" "$3"; }

e2e_assert 590 pilot "f['control'] == 1 and f['weapon'] == 0" "no control with the machine gun after the arrival"
unit="$(field 590 "detail Enemy_Near" health)"
energy="$(field 590 ship energy)"
e2e_assert 590 shots "f['machine'] == 0" "the machine gun fired before the button"
e2e_assert 700 shots "f['machine'] > 10" "holding the left button fired no machine-gun shots"
e2e_assert 720 "detail Enemy_Near" "f['health'] < $unit" "the machine gun's shots did not strike the unit ahead"
e2e_assert 720 ship "f['energy'] > $energy + 10" "firing did not gain the ship energy"
echo "PASS: the machine gun's shots struck the unit ahead (health $unit -> $(field 720 "detail Enemy_Near" health)), energy $energy -> $(field 720 ship energy)"

# At 1280 x 720 the shots are seen: between the muzzles and the unit ahead, above the
# navigation ring, the tracers light a line of near-white pixels where nothing showed before
# the button (the spheres alone light a few). Every second pixel of every second row is read.
CORRIDOR="605 375 665 408"
lit() { python3 "$E2E_DIR/screen_colour.py" "$1" bright $CORRIDOR | cut -d' ' -f1; }
[ "$(lit "$idle")" -le 2 ] || e2e_fail "the path ahead of the ship is lit before the button ($(lit "$idle"))"
[ "$(lit "$firing")" -ge 15 ] || e2e_fail "the machine gun's shots are hard to see ($(lit "$firing") lit samples on their path)"
echo "PASS: the machine gun's shots show on their path ($(lit "$idle") lit samples before the button, $(lit "$firing") while firing)"

# WEAPON KIND FROM TO: the wheel selected the weapon, and its shots flew while the button was held.
fired() {
    e2e_assert "$3" pilot "f['weapon'] == $1" "the wheel did not select weapon $1"
    e2e_first shots "f['$2'] > 0" "$3" "$4" >/dev/null || e2e_fail "the $2 gun fired no shots while the button was held"
    echo "PASS: the wheel selected the $2 gun, which fired (at most $(sed -n "s/^probe [0-9]* shots .*$2=\([0-9]*\).*/\1/p" "$E2E_LOG" | sort -n | tail -n 1) shots alive)"
}
fired 1 chain 740 860
fired 2 shock 880 1000
fired 3 spread 1020 1140

before="$(field 1140 ship energy)"
e2e_assert 1140 shots "f['fork'] == 0" "fork shots before the right button"
e2e_assert 1160 shots "f['fork'] == 5" "the right button fired no fan of five fork shots"
e2e_assert 1160 ship "f['energy'] < $before" "the fork fan was not paid from the energy"
echo "PASS: the right button fired the fork gun's fan of five (energy $before -> $(field 1160 ship energy))"
