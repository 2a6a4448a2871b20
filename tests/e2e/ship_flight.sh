#!/usr/bin/env bash
# The flight test level in the real game. On ticks (the launcher's tick-exact mode): the
# arrival hands over control with the ship at rest; W flies it ahead (+z) towards the green
# pillar up to its top speed; Space with W boosts it beyond that, and the release brakes it
# back; D flies it to its right (-x); R turns it about (yaw 180) and ends the U-turn. Then one
# run in a real window, with X input through xdotool: after the printed hand-over of control
# a held W moves the ship ahead and a held D to its right, waiting on the ship's printed
# points. No "not found" line in the log, and the game exits with status 0.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
driver="$(dirname "$launcher")/CaldruneDriver"
e2e_start_x

script="$E2E_HOME/fly.txt"
cat >"$script" <<'TICKS'
320 key down w   # control comes at tick 280 or so
500 key down space
560 key up space
700 key up w
720 key down d
800 key up d
820 key down r
821 key up r
TICKS
e2e_ticks "$launcher" Level_FlightTest.json 900 "$script" --probe-every 20 --objects FlightTest_Pillar || exit 1

e2e_assert 300 pilot "f['control'] == 1 and f['speed'] == 0" "the arrival did not hand over control at rest"
e2e_assert 300 ship "w[:3] == [0, 0, 0] and f['health'] == 100" "the ship is not whole at the start"
echo "PASS: the arrival hands over control by tick $(e2e_first pilot "f['control'] == 1"), the ship at rest"
e2e_assert 480 ship "w[2] > 20000 and abs(w[0]) < 10 and abs(w[1]) < 10" "holding W did not fly the ship ahead"
e2e_assert 480 pilot "150 < f['speed'] < 170 and f['boosting'] == 0" "holding W did not reach the top speed"
echo "PASS: holding W flew the ship ahead past the pillar's depth ($(e2e_probe 480 ship | cut -d' ' -f1-3)), top speed $(e2e_field "$(e2e_probe 480 pilot)" speed)"
e2e_assert 540 pilot "f['boosting'] == 1 and f['speed'] > 240" "Space with W did not boost beyond the top speed"
e2e_assert 600 pilot "f['boosting'] == 0 and f['speed'] < 180" "releasing Space did not end the boost"
echo "PASS: Space with W boosted to $(e2e_field "$(e2e_probe 540 pilot)" speed), the release braked back to $(e2e_field "$(e2e_probe 600 pilot)" speed)"
e2e_assert 800 ship "w[0] < -5000" "holding D did not fly the ship to its right"
echo "PASS: holding D flew the ship to its right (x $(e2e_probe 800 ship | cut -d' ' -f1))"
e2e_assert 840 pilot "f['uturn'] == 1" "R started no U-turn"
e2e_assert 880 pilot "f['uturn'] == 0 and abs(w[0] - 180) < 1" "the U-turn did not turn the ship about"
echo "PASS: R turned the ship about (rotation $(e2e_probe 880 pilot | sed 's/.*rotation=//'))"

# The real window: the keys held through X until the printed points show the move.
points() { grep '^Driver : ship ' "$E2E_LOG"; }
moved() {
    xdotool keydown --window "$id" "$1"
    points | tail -n 1 | awk -v axis="$2" -v from="$3" -v by="$4" '{ exit !(($(4 + axis) - from) * by > 0 && ($(4 + axis) - from) / by > 1) }'
}
e2e_start_game "$driver" Level_FlightTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 3000 0.2 grep -q '^Driver : ship control ' "$E2E_LOG" || e2e_fail "no hand-over of control printed"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
read -r _ _ _ _ x0 _ z0 <<<"$(points | head -n 1)"
# The hand-over clears every key: W is pressed again before each look.
e2e_poll 3000 0.1 moved w 3 "$z0" 3000
ahead=$?
xdotool keyup --window "$id" w
[ "$ahead" = 0 ] || e2e_fail "holding W in the window did not move the ship ahead ($(points | tail -n 1))"
echo "PASS: in the window, holding W moved the ship ahead ($(points | tail -n 1))"
read -r _ _ _ _ x1 _ _ <<<"$(points | tail -n 1)"
e2e_poll 3000 0.1 moved d 1 "$x1" -1000
right=$?
xdotool keyup --window "$id" d
[ "$right" = 0 ] || e2e_fail "holding D in the window did not move the ship to its right ($(points | tail -n 1))"
echo "PASS: in the window, holding D moved the ship to its right (x $x0 -> $x1 -> $(points | tail -n 1 | cut -d' ' -f5))"
e2e_close_clean "$id"
