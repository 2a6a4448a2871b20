#!/usr/bin/env bash
# The Core level in the tick-exact mode (ticks/Level_Core.txt): the power-up column has faded
# out in a screenshot of the first task; W to the first marker, the skip chord on to the final
# boss's task, W on through the approach; the core wakes and fires, and the ship's shield and
# then its health fall, which they did not before the task.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/campaign_run.bash"
shot="$E2E_HOME/core_start.png"
campaign_run Level_Core.json 2400 Destroyer --screenshot "400:$shot"
expect_advance Start Guards
# The power-up column has faded out by the first task's seventh second: nothing of its cyan
# shows in the strip below the ship, which its thin stretched end state used to cross.
column="$(python3 "$E2E_DIR/screen_colour.py" "$shot" cool 630 570 652 700 | cut -d' ' -f1)"
[ "$column" = 0 ] || e2e_fail "the faded power-up column still crosses the ship ($column cyan samples below it)"
echo "PASS: the power-up column has faded out below the ship"
woke="$(task_tick FinalCore)"
[ -n "$woke" ] || e2e_fail "the skip chord did not reach the final boss's task"
before="$(e2e_probe "$woke" ship)"
after="$(e2e_probe 2400 ship)"
[ "$(e2e_field "$before" shield)" = 100.00 ] || e2e_fail "the ship was under fire before the core woke ($before)"
awk -v h="$(e2e_field "$after" health)" 'BEGIN { exit !(h < 100) }' || e2e_fail "the core did not fire ($after)"
echo "PASS: after its task (tick $woke) the core woke and fired: $after"
