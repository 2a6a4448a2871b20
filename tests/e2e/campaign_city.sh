#!/usr/bin/env bash
# The City level in the tick-exact mode (ticks/Level_City.txt): W through the gate, a coast to
# a stop short of the turret, the machine gun on it until it goes grey, and a wait near it
# until it is captured, which passes the convert task on to the carrier.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/campaign_run.bash"
campaign_run Level_City.json 1400 City_TurretA
expect_advance Start Turrets
expect_advance Turrets Carrier
