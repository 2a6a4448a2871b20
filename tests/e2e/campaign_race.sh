#!/usr/bin/env bash
# The Race level in the tick-exact mode (ticks/Level_Race.txt): W through the start marker and
# the first ring; the race task passes on to the second ring.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/campaign_run.bash"
campaign_run Level_Race.json 800 Race_Ring1
expect_advance Start Ring1
expect_advance Ring1 Ring2
