#!/usr/bin/env bash
# The hazards test level on ticks (the tick-exact mode). Its first task starts the swarm:
# after the arrival well over a hundred members attack the ship. W held from then flies the
# ship out of the small play area (the bomb on its path throws it further): the boundary's
# warning comes up, then the level reloads, so the arrival runs again (control taken, a new
# ship at the start, control given back). No "not found" line but the new home's saved game.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x

script="$E2E_HOME/out.txt"
echo "320 key down w" >"$script"
e2e_ticks "$launcher" Level_HazardsTest.json 1200 "$script" --probe-every 10 || exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"

e2e_assert 310 pilot "f['control'] == 1" "no control after the arrival"
e2e_assert 310 task "w[1] == 'Swarm'" "the first task is not the swarm's"
e2e_assert 310 field "f['swarm'] > 100 and f['warned'] == 0" "no swarm around the ship, or a warning before it left"
echo "PASS: the swarm's $(e2e_field "$(e2e_probe 310 field)" swarm) members attack the ship, no warning yet"
warned="$(e2e_first field "f['warned'] == 1 and f['flash'] > 0" 320)" || e2e_fail "flying out did not bring up the warning"
echo "PASS: flying out brought up the warning by tick $warned"
reload="$(e2e_first pilot "f['control'] == 0" "$warned")" || e2e_fail "flying further did not reload the level"
e2e_assert "$reload" ship "w[:3] == [0, 0, 0] and f['health'] == 100" "the reload did not bring a new ship"
again="$(e2e_first pilot "f['control'] == 1" "$reload")" || e2e_fail "the reload's arrival gave no control"
echo "PASS: the level reloaded by tick $reload and its arrival gave control back by tick $again"
