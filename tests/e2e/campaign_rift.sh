#!/usr/bin/env bash
# The Rift level in the tick-exact mode (ticks/Level_Rift.txt): the squadron's 0-second task
# passes after the arrival, W out to the patrol marker, a coast to a stop short of the scout
# and the machine gun on it, which passes the kill task on to the script's "Move_03".
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/campaign_run.bash"
campaign_run Level_Rift.json 1200 Rift_ScoutA
expect_advance Reinforcement Patrol
expect_advance Patrol Scout
expect_advance Scout Move_03
