#!/usr/bin/env bash
# The bosses' guns on ticks (the tick-exact mode): Level_BossWeaponsTest.json through the
# enemy-fire driver, which drives them on the bosses' timetable (CaldruneDriver). After the
# arrival and the driver's wait, the hive boss's ball stream puts balls in flight; the final
# boss's hyper beam grows out to its full length and the asteroid it charges prints its
# charge lines; the hive's cage beams come out on their line and go again; the ship's shield
# and then its health fall, the health staying above the driver's floor. No "not found" line but the new
# home's saved game.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
driver="$(dirname "$launcher")/CaldruneDriver"
e2e_start_x

e2e_ticks "$driver" Level_BossWeaponsTest.json 2400 - --probe-every 20 || exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"

e2e_assert 300 ship "f['health'] == 100 and f['shield'] == 100" "the ship is not whole at the start"
e2e_assert 300 shots "f['balls'] == 0 and f['cage'] == 0 and f['hyper'] == 0" "the bosses fired before the driver's wait"
stream="$(e2e_tick_after '^Driver : hive boss, ball stream')" || e2e_fail "the driver started no ball stream"
balls="$(e2e_first shots "f['balls'] > 5" "$stream")" || e2e_fail "the hive boss's stream put no balls in flight"
echo "PASS: the hive boss's balls fly by tick $balls"
hyper="$(e2e_tick_after '^Driver : final boss, hyper beam')" || e2e_fail "the driver fired no hyper beam"
full="$(e2e_first shots "f['hyper'] >= 100000" "$hyper")" || e2e_fail "the hyper beam did not grow to its length"
grep -qE '^Exploding: [0-9.e+-]+ MaxCharge: 3$' "$E2E_LOG" || e2e_fail "the hyper beam charged no asteroid"
echo "PASS: the hyper beam reached its full length by tick $full and charged the asteroid ($(e2e_count_lines '^Exploding: ') charge lines)"
cage="$(e2e_tick_after '^Driver : hive boss, beam cage')" || e2e_fail "the driver sent no cage"
out="$(e2e_first shots "f['cage'] > 0" "$cage")" || e2e_fail "no cage beams came out"
gone="$(e2e_first shots "f['cage'] == 0" "$out")" || e2e_fail "the cage beams did not go again"
echo "PASS: the cage's beams were out from tick $out to tick $gone"
e2e_assert 2400 ship "f['shield'] < 90 and 50 <= f['health'] < 95" "the bosses' fire did not wear both bars down above the floor"
echo "PASS: the bosses' fire wore both bars down, the health above the floor ($(e2e_probe 2400 ship | cut -d' ' -f4-5))"
