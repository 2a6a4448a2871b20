#!/usr/bin/env bash
# The laser and bombs' test level (the hazards level without its swarm) on ticks (the
# tick-exact mode). After the arrival the environment laser's beam is out, its emitter ahead
# of the ship and above its line, sweeping: the emitter stands elsewhere a second later. The
# bombs are checked headless. No "not found" line but the new home's saved game.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x

e2e_ticks "$launcher" Level_HazardsLaserTest.json 420 - --probe 300,360,420 --objects Hazard_Laser || exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"

e2e_assert 300 pilot "f['control'] == 1" "no control after the arrival"
for tick in 300 360 420; do
    e2e_assert "$tick" field "f['beams'] == 1" "the laser's beam is not out"
    e2e_assert "$tick" "object Hazard_Laser" "w[2] > 5000 and w[1] > 0 and f['active'] == 1" \
        "the laser's emitter is not ahead of the ship and above its line"
done
[ "$(e2e_probe 300 'object Hazard_Laser')" != "$(e2e_probe 360 'object Hazard_Laser')" ] &&
    [ "$(e2e_probe 360 'object Hazard_Laser')" != "$(e2e_probe 420 'object Hazard_Laser')" ] ||
    e2e_fail "the laser does not sweep ($(e2e_probe 300 'object Hazard_Laser') then $(e2e_probe 420 'object Hazard_Laser'))"
echo "PASS: the laser's beam is out ahead and above the ship, sweeping ($(e2e_probe 300 'object Hazard_Laser' | cut -d' ' -f1-3) -> $(e2e_probe 420 'object Hazard_Laser' | cut -d' ' -f1-3))"
