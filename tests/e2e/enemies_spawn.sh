#!/usr/bin/env bash
# The spawners on ticks (the tick-exact mode): Level_EnemiesTest.json through the spawn
# watcher, which prints a "Watch : ..." line whenever a portal or a carrier releases.
# - With no input the awake carrier ahead releases its kamikazes, and the portal stays shut.
# - W held from after the arrival flies the ship toward the portal until the level's trigger
#   wakes it: the portal opens and lets its enemies out.
# - No "not found" line but the new home's saved game; the run ends mid-combat with status 0.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
watcher="$(dirname "$launcher")/CaldruneSpawnWatch"
e2e_start_x

script="$E2E_HOME/spawn.txt"
echo "320 key down w" >"$script"
e2e_ticks "$watcher" Level_EnemiesTest.json 800 "$script" --probe 300,320 --probe-every 100 || exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"

e2e_assert 300 pilot "f['control'] == 1" "no control after the arrival"
[ "$(e2e_lines_before 320 '^Watch : carrier releases out [1-9]')" -gt 0 ] || e2e_fail "the carrier released nothing"
echo "PASS: with no input the carrier released kamikazes ($(e2e_lines_before 320 '^Watch : carrier releases') changes)"
[ "$(e2e_lines_before 320 '^Watch : (a portal opens|portal enemies out [1-9])')" = 0 ] ||
    e2e_fail "the portal opened before the ship came near"
e2e_count_lines '^Watch : a portal opens' >/dev/null || e2e_fail "flying toward the portal did not wake it"
echo "PASS: the ship's approach set off the portal's trigger ($(e2e_probe 500 ship | cut -d' ' -f1-3) by tick 500)"
e2e_count_lines '^Watch : portal enemies out [1-9]' >/dev/null || e2e_fail "the opened portal released nothing"
echo "PASS: the portal let its enemies out ($(grep -m1 '^Watch : portal enemies out' "$E2E_LOG"))"
