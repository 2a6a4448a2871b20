#!/usr/bin/env bash
# A prefab that names itself as the prefab it makes: the ship's brake emitter's "Particle"
# set to make "Character_EmitterBrake" again. The real game (the test-only launcher) loads
# "Level_FlightTest.json" on a private tree, prints one line naming the chain, runs the
# level (Ctrl+T's pool dump holds the level's objects) and exits with status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"

e2e_start_x
e2e_private_tree "$2"
python3 - "$E2E_TREE/assets/data/gameobjects/Character_EmitterBrake.json" <<'PY' || exit 1
import json, sys
prefab = json.load(open(sys.argv[1]))
prefab["Particle"]["json"] = "Character_EmitterBrake"
json.dump(prefab, open(sys.argv[1], "w"), indent=3)
PY
e2e_start_game "$launcher" Level_FlightTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_wait_line '^Prefab : Character_EmitterBrake\.json is being made further up its chain' || exit 1
e2e_ctrl_t "$id" || exit 1
python3 - "$E2E_TREE/assets/data/level/TEST.json" <<'PY' || e2e_fail "the level did not run"
import json, sys
counts = json.load(open(sys.argv[1]))["vecReserved"]
assert counts["Character"] > 0 and counts["Mesh"] > 0, "not the flight level: %s" % counts
PY
[ "$(e2e_count_lines '^Prefab : ')" = 1 ] || e2e_fail "not one chain line"
grep -E '^Prefab : ' "$E2E_LOG"
e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || e2e_fail "exit status $status"
echo "PASS: the self-including emitter is refused with one line, the level runs, exit status 0"
