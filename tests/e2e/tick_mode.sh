#!/usr/bin/env bash
# The launcher's tick-exact mode: the same input script gives the same state lines on every
# run, whatever else the machine is doing. The flight test level is played twice, once
# beside a busy loop on every core: the ship held at full thrust after its arrival, the
# music's volume and the state of every probe are equal line for line, and the ship moved.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x

script="$E2E_HOME/fly.txt"
cat >"$script" <<'TICKS'
320 key down w   # after the arrival
500 key down space
560 key up space
700 key up w
TICKS
run() { e2e_ticks "$launcher" Level_FlightTest.json 800 "$script" --probe-every 100 --objects Boundary; }

run || exit 1
quiet="$(grep '^probe ' "$E2E_LOG")"
hogs=()
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    hogs+=($!)
done
run
status=$?
kill "${hogs[@]}" 2>/dev/null
[ "$status" = 0 ] || exit 1
loaded="$(grep '^probe ' "$E2E_LOG")"
[ "$quiet" = "$loaded" ] || { echo "FAIL: the loaded run printed other lines"; diff <(echo "$quiet") <(echo "$loaded"); exit 1; }
start="$(e2e_probe 300 ship)"
end="$(e2e_probe 800 ship)"
[ -n "$start" ] && [ "$start" != "$end" ] || e2e_fail "the ship did not move ($start -> $end)"
echo "PASS: $(wc -l <<<"$quiet") state lines alike at rest and under load; ship $start -> $end"
