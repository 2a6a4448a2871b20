#!/usr/bin/env bash
# The tutorial in the tick-exact mode (ticks/Level_Tutorial.txt): W through the first ring,
# a coast to a stop short of the drone ahead and the machine gun on it; the waypoint passes
# on to the kill task and the kill task, with the drone gone, to the boost.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/campaign_run.bash"
campaign_run Level_Tutorial.json 1000 Tutorial_DroneA
expect_advance Start Kill
expect_advance Kill Boost
[ "$(object_active 990 Tutorial_DroneA)" = 0 ] || e2e_fail "the drone is still there"
