#!/usr/bin/env bash
# The boss test level on ticks (the tick-exact mode). The first task wakes the hive boss: it
# rises, blasts the ship back with its EMP and releases its escort swarm; only then is fire
# held straight ahead. The gun destroys the hive boss, the next task's relay falls, and the
# last task wakes the final core behind it, whose health passes its critical point as it
# falls. Destroyed, it ends in a black hole that pulls the ship in. No "not found" line but
# the new home's saved game.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x

script="$E2E_HOME/boss.txt"
echo "3000 mouse down left   # after the escort has come" >"$script"
e2e_ticks "$launcher" Level_BossTest.json 6000 "$script" --probe-every 50 --objects HiveBoss,BossTest_Relay,Destroyer ||
    exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"

e2e_assert 100 task "w[1] == 'Hive'" "the first task is not the hive boss's"
e2e_assert 100 "detail HiveBoss" "f['awake'] == 1 and f['rising'] == 1" "the first task did not wake the hive boss"
risen="$(e2e_first "detail HiveBoss" "f['rising'] == 0" 100 3000)" || e2e_fail "the hive boss never rose"
blast="$(e2e_first "detail HiveBoss" "f['emp'] == 1" "$risen" 3000)" || e2e_fail "the risen hive boss sent no EMP"
start_z="$(e2e_probe "$risen" ship | cut -d' ' -f3)"
# The escort's rams push the ship on again afterwards: the blast shows in the farthest throw.
thrown="$(sed -n 's/^probe \([0-9]*\) ship [^ ]* [^ ]* \([^ ]*\) .*/\1 \2/p' "$E2E_LOG" |
    awk -v from="$blast" '$1 >= from && $1 <= 3000 && (min == "" || $2 < min) { min = $2 } END { print min }')"
awk -v z="$thrown" -v s="$start_z" 'BEGIN { exit !(z < s - 200) }' ||
    e2e_fail "the EMP did not throw the ship back (z $start_z -> $thrown)"
escort="$(e2e_first "detail HiveBoss" "f['swarm'] == 1" "$blast" 3000)" || e2e_fail "the hive boss released no escort"
echo "PASS: the hive boss rose by tick $risen, its EMP threw the ship back (z $start_z -> $thrown), its escort came by tick $escort"

hive="$(e2e_first "detail HiveBoss" "f['health'] <= 0" 3000)" || e2e_fail "holding fire did not destroy the hive boss"
relay="$(e2e_first "detail BossTest_Relay" "f['health'] <= 0" "$hive")" || e2e_fail "the relay did not fall"
echo "PASS: the gun destroyed the hive boss by tick $hive and the relay by tick $relay"
awake="$(e2e_first "detail Destroyer" "f['awake'] == 1" "$relay")" || e2e_fail "the last task did not wake the core"
e2e_first task "w[1] == 'FinalCore'" "$relay" "$awake" >/dev/null || e2e_fail "the core woke before its task"
critical="$(e2e_first "detail Destroyer" "f['critical'] == 2 and f['health'] > 0" "$awake")" ||
    e2e_fail "the core's health passed no critical point"
hole="$(e2e_first "detail Destroyer" "f['health'] <= 0 and f['ending'] == 1 and f['hole'] == 1" "$critical")" ||
    e2e_fail "the destroyed core left no black hole"
echo "PASS: the core woke by tick $awake, passed its critical point by tick $critical and ended in a black hole by tick $hole"
before="$(e2e_probe "$hole" ship | cut -d' ' -f3)"
e2e_assert 6000 ship "w[2] > $before + 3000" "the black hole did not pull the ship in"
echo "PASS: the black hole pulled the ship in (z $before -> $(e2e_probe 6000 ship | cut -d' ' -f3))"
