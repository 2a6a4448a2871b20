#!/usr/bin/env bash
# The Core level in the tick-exact mode (ticks/Level_Core.txt): W to the first marker, the skip
# chord on to the final boss's task, W on through the approach; the core wakes and fires, and
# the ship's shield and then its health fall, which they did not before the task.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/campaign_run.bash"
campaign_run Level_Core.json 2400 Destroyer
expect_advance Start Guards
woke="$(task_tick FinalCore)"
[ -n "$woke" ] || e2e_fail "the skip chord did not reach the final boss's task"
before="$(e2e_probe "$woke" ship)"
after="$(e2e_probe 2400 ship)"
[ "$(e2e_field "$before" shield)" = 100.00 ] || e2e_fail "the ship was under fire before the core woke ($before)"
awk -v h="$(e2e_field "$after" health)" 'BEGIN { exit !(h < 100) }' || e2e_fail "the core did not fire ($after)"
echo "PASS: after its task (tick $woke) the core woke and fired: $after"
