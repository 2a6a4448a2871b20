#!/usr/bin/env bash
# The two special-weapon test levels on ticks (the tick-exact mode). On the singularity level
# a right click after the arrival sends the dark sphere, which becomes a singularity and lives
# its 3 s; on the time-dilation level a right click grows the field around the ship to its
# full radius, which lives a few seconds and collapses. A screenshot of each, a few ticks after the
# click, is kept beside the build's binaries. No "not found" line but the new home's saved
# game in either run.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
script="$E2E_HOME/click.txt"
printf '600 mouse down right\n602 mouse up right\n' >"$script"
# LEVEL SHOT: the level played with the click, the picture of tick 640 written to SHOT.
play() {
    e2e_ticks "$launcher" "$1" 900 "$script" --probe-every 20 --screenshot "640:$PWD/$2" || exit 1
    grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
        e2e_fail "$1: a 'not found' line in the log"
    grep -q "^screenshot $PWD/$2 written$" "$E2E_LOG" || e2e_fail "$1: no screenshot written"
    e2e_assert 580 shots "f['singularity'] == 0 and f['hole'] == 0 and f['field'] == 0" "$1: a shot before the click"
}

play Level_SingularityTest.json e2e_singularity.png
e2e_assert 600 shots "f['singularity'] == 1" "the right click sent no sphere"
hole="$(e2e_first shots "f['singularity'] == 0 and f['hole'] == 1" 600 700)" || e2e_fail "the sphere became no singularity"
ended="$(e2e_first shots "f['hole'] == 0" "$hole")" || e2e_fail "the singularity did not end"
e2e_holds "$ended - 600 >= 170 && $ended - 600 <= 220" || e2e_fail "the singularity lived from tick 600 to tick $ended, not its 3 s"
echo "PASS: a right click sent the sphere, a singularity from tick $hole to tick $ended (e2e_singularity.png)"

play Level_TimeDilationTest.json e2e_time_dilation.png
e2e_assert 600 shots "0 < f['field'] < 1000" "the right click started no field"
e2e_assert 640 shots "f['field'] >= 5000" "the field did not grow to its full radius"
ended="$(e2e_first shots "f['field'] == 0" 640)" || e2e_fail "the field did not collapse"
e2e_holds "$ended - 600 >= 120 && $ended - 600 <= 360" || e2e_fail "the field lived from tick 600 to tick $ended, not its few seconds"
echo "PASS: a right click grew the field to $(e2e_field "$(e2e_probe 640 shots)" field) units, gone by tick $ended (e2e_time_dilation.png)"
