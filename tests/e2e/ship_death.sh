#!/usr/bin/env bash
# The ship's health and death on the flight test level, on ticks (the launcher's tick-exact
# mode). After the arrival the G+H chord (50 damage a press) takes the shield first, the
# health staying whole; more presses kill the ship: its death sequence takes control away, the
# level reloads (the switch writes "Saved.json", which the scratch home lacked) and the new ship
# is whole again. No "not found" line but the new home's saved game.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
saved="$HOME/Documents/Caldrune/Saved.json"

# G held, H pressed again every ten ticks: four presses empty the shield, then the health.
script="$E2E_HOME/death.txt"
echo "600 key down g" >"$script"
for tick in 602 612 622 632; do printf '%d key down h\n%d key up h\n' "$tick" $((tick + 2)) >>"$script"; done
echo "640 key up g" >>"$script"
e2e_ticks "$launcher" Level_FlightTest.json 2400 "$script" --probe 599,606,616,636 --probe-every 20 || exit 1
grep 'not found' "$E2E_LOG" | grep -vqE '^Error \| File : .*/Documents/Caldrune/Saved\.json not found$' &&
    e2e_fail "a 'not found' line in the log"

e2e_assert 599 ship "f['health'] == 100 and f['shield'] == 100" "the ship is not whole after the arrival"
e2e_assert 606 ship "f['health'] == 100 and f['shield'] == 50" "G+H did not take 50 from the shield alone"
e2e_assert 616 ship "f['health'] == 100 and f['shield'] == 0" "a second G+H did not empty the shield"
echo "PASS: G+H takes the shield first: $(e2e_probe 606 ship | cut -d' ' -f4-5), then $(e2e_probe 616 ship | cut -d' ' -f4-5)"
e2e_assert 636 ship "f['health'] <= 0" "four presses did not kill the ship"
dead="$(e2e_first pilot "f['control'] == 0" 640)" || e2e_fail "the death took no control away"
echo "PASS: four presses killed the ship, its death sequence took control away by tick $dead"
[ -s "$saved" ] || e2e_fail "the level did not reload: Saved.json was not written"
whole="$(e2e_first ship "f['health'] == 100 and f['shield'] == 100" "$dead")" ||
    e2e_fail "the ship is not whole again after the reload"
e2e_assert "$whole" pilot "f['control'] == 0" "the whole ship came before the reload's arrival"
control="$(e2e_first pilot "f['control'] == 1" "$whole")" || e2e_fail "the reload's arrival gave no control"
echo "PASS: the level reloaded (Saved.json written), the ship whole again by tick $whole and in control by tick $control"
