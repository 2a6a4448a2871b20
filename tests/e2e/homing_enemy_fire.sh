#!/usr/bin/env bash
# The homing launcher and the enemy fire on ticks (the tick-exact mode), through the
# enemy-fire driver (CaldruneDriver, which keeps the weapon energy full).
# - Level_HomingTest.json with a saved game that unlocks the launcher: after the arrival,
#   holding the right button locks on to the enemies ahead; releasing it sends the salvo of
#   homing missiles at them.
# - Level_EnemyFireTest.json, where the driver fires the turret launcher and the Vanguard's
#   missile launcher every few seconds: the turret's missiles strike the ship's shield.
# No "not found" line but the new home's saved game in either run.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
driver="$(dirname "$launcher")/CaldruneDriver"
e2e_start_x
no_missing() {
    grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
        e2e_fail "$1: a 'not found' line in the log"
}

mkdir -p "$HOME/Documents/Caldrune"
echo '{ "bNebulus" : true }' >"$HOME/Documents/Caldrune/Saved.json"
script="$E2E_HOME/homing.txt"
printf '600 mouse down right\n700 mouse up right\n' >"$script"
e2e_ticks "$driver" Level_HomingTest.json 800 "$script" --probe-every 20 || exit 1
no_missing "homing level"
e2e_assert 580 shots "f['locks'] == 0 and f['homing'] == 0" "locks or missiles before the right button"
e2e_assert 680 shots "f['locks'] > 1 and f['homing'] == 0" "holding the right button locked on to no enemies"
echo "PASS: holding the right button locked on to $(e2e_field "$(e2e_probe 680 shots)" locks) enemies"
e2e_assert 700 shots "f['homing'] == 1" "releasing the right button sent no missiles"
echo "PASS: releasing it sent the homing salvo"
rm "$HOME/Documents/Caldrune/Saved.json"

e2e_ticks "$driver" Level_EnemyFireTest.json 900 - --probe-every 20 || exit 1
no_missing "enemy-fire level"
salvo="$(e2e_tick_after '^Driver : salvo, 1 turret launches')" || e2e_fail "the driver fired no turret salvo"
e2e_assert "$salvo" ship "f['shield'] == 100" "the shield fell before the first salvo"
hit="$(e2e_first ship "f['shield'] < 100" "$salvo")" || e2e_fail "no enemy missile struck the ship"
echo "PASS: the enemy fire struck the shield ($(e2e_probe "$hit" ship | cut -d' ' -f5) by tick $hit, first salvo on tick $salvo)"
