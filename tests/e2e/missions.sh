#!/usr/bin/env bash
# The mission test level in the tick-exact mode, started through the level launcher. After
# the arrival the first task, the waypoint ahead of the ship, is current; Ctrl+Shift+T skips
# to the next task each time. Passing the checkpoint task sets the checkpoint and writes
# "Saved.json"; the last task, a short timer, ends the mission: the game goes on to the main
# menu's title. No "not found" line but the new home's missing save, exit status 0. Then the
# countdown level: its countdown runs out, the mission fails once, and the level starts again
# from its first task. The checks read the state lines of given ticks.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
# Ctrl+Shift+T holds Ctrl+T, the pool-size dump, which writes into the asset tree: a copy.
e2e_private_tree "$2"

# The arrival locks the input for some 3.5 s after the start.
script="$E2E_HOME/skips.txt"
for tick in 400 460 520 580; do e2e_press "$script" $tick ctrl shift t; done
e2e_ticks "$launcher" Level_MissionTest.json 1300 "$script" --probe-every 10 || exit 1
e2e_expect 390 task '^0 Waypoint complete=0 failed=0 ' "the first task is not the waypoint after the arrival"
ship_z="$(e2e_probe 390 ship | cut -d' ' -f3)"
level_z="$(python3 -c 'import json; print(json.load(open("../../assets/data/level/Level_MissionTest.json"))["task"][0]["position"][2])')"
awk -v s="$ship_z" -v w="$level_z" 'BEGIN { exit !(w > s + 1000) }' || e2e_fail "the waypoint at z $level_z is not ahead of the ship at z $ship_z"
echo "PASS: the waypoint task is current after the arrival, its beacon ahead of the ship"
e2e_expect 410 task '^1 Kill ' "Ctrl+Shift+T did not skip to the second task"
e2e_expect 470 task '^2 Race .*checkpoint=1$' "the second skip did not reach the checkpoint task"
e2e_expect 530 task '^3 Unlock ' "the third skip did not reach the fourth task"
[ -f "$HOME/Documents/Caldrune/Saved.json" ] || e2e_fail "no Saved.json after passing the checkpoint task"
echo "PASS: Ctrl+Shift+T skips to each next task; the checkpoint task set the checkpoint and wrote Saved.json"
e2e_expect 590 task '^4 Standby complete=0 ' "the last skip did not reach the timer task"
[ "$(e2e_turns task "complete=1")" = 710 ] || e2e_fail "the timer task did not end the mission 2 s after it began"
e2e_expect 1290 menu '^UI_Begin .*level=MainMenu\.json$' "the ended mission did not go on to the main menu"
echo "PASS: the last task ended the mission and the game went on to the main menu"
e2e_no_missing
echo "PASS: no 'not found' line, exit status 0"

e2e_ticks "$launcher" Level_MissionCountdown.json 1100 - --probe-every 10 || exit 1
e2e_expect 10 task '^0 Far complete=0 failed=0 ' "the countdown level did not start on its task"
[ "$(e2e_turns task 'failed=1')" = 280 ] || e2e_fail "the countdown did not fail the mission once, on the tick it runs out"
e2e_expect 1100 task '^0 Far complete=0 failed=0 ' "the level did not start again after the failure"
echo "PASS: the countdown ran out, the mission failed once and the level started again"
