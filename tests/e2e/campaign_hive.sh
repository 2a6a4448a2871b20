#!/usr/bin/env bash
# The Hive level in the tick-exact mode (ticks/Level_Hive.txt): W to the first marker, the
# swarm's 30 seconds survived, then the skip chord on to the hive boss's kill task, which wakes
# the boss: the hive's props vanish and it rises from far below.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/campaign_run.bash"
campaign_run Level_Hive.json 2900 Hive_Pod0,HiveBoss_Group
expect_advance Start Swarm
expect_advance Swarm Laser
woke="$(task_tick Hive)"
[ -n "$woke" ] || e2e_fail "the skip chord did not reach the hive boss's task"
[ "$(object_active "$((woke - 30))" Hive_Pod0)" = 1 ] || e2e_fail "the hive's props were gone before its task"
[ "$(object_active 2880 Hive_Pod0)" = 0 ] || e2e_fail "the hive's props did not vanish"
low="$(e2e_probe "$woke" "object HiveBoss_Group" | cut -d" " -f2)"
high="$(e2e_probe 2880 "object HiveBoss_Group" | cut -d" " -f2)"
awk -v a="$low" -v b="$high" 'BEGIN { exit !(b > a + 50000) }' || e2e_fail "the hive boss did not rise ($low -> $high)"
echo "PASS: on its task (tick $woke) the hive boss woke and rose from y $low to $high"
