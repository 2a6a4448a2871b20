#!/usr/bin/env bash
# The turret test level (the enemies level without the carrier and portal, whose kamikazes
# ram the ship far out of the turret's reach) on ticks (the tick-exact mode). Straight ahead of the
# arrival stand a turret ("Turret") and, to its left, an empty module.
# - With no input the turret is awake and fires its homing salvos: the shield falls.
# - The left button held shoots the turret down: its health reaches 0 and it turns neutral.
# - A short push of W flies the ship on into the turret's capture range: the capture rises
#   and the turret is converted to the player's side, and wakes again to fire for it.
# No "not found" line but the new home's saved game; the run ends mid-combat with status 0.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x

script="$E2E_HOME/turret.txt"
cat >"$script" <<'TICKS'
600 mouse down left
1500 mouse up left
1510 key down w   # a short push: the ship coasts on into the capture range
1530 key up w
TICKS
e2e_ticks "$launcher" Level_EnemiesTurretTest.json 1800 "$script" --probe-every 50 --objects Turret || exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"

e2e_assert 300 pilot "f['control'] == 1" "no control after the arrival"
e2e_assert 300 "detail Turret" "f['module'] == 0 and f['awake'] == 1 and f['health'] > 0" "the turret is not awake and hostile"
hit="$(e2e_first ship "f['shield'] < 100" 300 600)" || e2e_fail "the turret's salvos did not strike the ship before tick 600"
echo "PASS: with no input the awake turret's salvos struck the ship ($(e2e_probe "$hit" ship | cut -d' ' -f5) by tick $hit)"
down="$(e2e_first "detail Turret" "f['health'] <= 0 and f['module'] == 1" 600 1500)" ||
    e2e_fail "holding the left button did not shoot the turret down"
echo "PASS: the machine gun shot the turret down, neutral by tick $down"
e2e_assert 1500 "detail Turret" "f['module'] == 1 and f['capture'] == 0" "the turret was captured out of range"
converted="$(e2e_first "detail Turret" "f['module'] == 2" 1510)" || e2e_fail "within its capture range the turret was not converted"
e2e_assert "$converted" "detail Turret" "f['capture'] >= 1" "the turret converted before its capture time"
e2e_assert 1800 "detail Turret" "f['module'] == 2 and f['awake'] == 1" "the converted turret did not stay on the player's side"
echo "PASS: within its capture range the turret was converted by tick $converted ($(e2e_probe "$converted" "detail Turret"))"
