#!/usr/bin/env bash
# The test-only level launcher: a level name that fails the asset-name check (or none) is
# refused before anything starts; a good one is the first level the game loads, shown by
# Ctrl+T's pool dump holding that level's objects (the main menu has no mesh), and the game
# exits cleanly.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"

for bad in "" "../level/Level_Test.json" "/etc/passwd" "Level_Test.txt" "a b/Level_Test.json"; do
    status=0
    "$launcher" "$bad" >/dev/null 2>&1 || status=$?
    [ "$status" = 2 ] || { echo "FAIL: the launcher took the level name '$bad' (status $status)"; exit 1; }
done
status=0
"$launcher" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "FAIL: the launcher started without a level name (status $status)"; exit 1; }
echo "PASS: names failing the check are refused before start-up"

e2e_start_x
e2e_private_tree "$2"
e2e_start_game "$launcher" Level_Test.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_ctrl_t "$id" || exit 1
python3 - "$E2E_TREE/assets/data/level/TEST.json" <<'PY' || { cat "$E2E_LOG"; exit 1; }
import json, sys
counts = json.load(open(sys.argv[1]))["vecReserved"]
assert counts["Mesh"] > 0 and counts["Collider"] > 0, "not the chosen level: %s" % counts
PY
e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: the chosen level is the first one loaded, exit status 0"
