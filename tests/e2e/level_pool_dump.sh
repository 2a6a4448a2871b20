#!/usr/bin/env bash
# Ctrl+T in the real game writes the pool sizes to "TEST.json" in the level folder of the
# asset tree it runs on, every pool within the main menu's "vecReserved"; a second press
# moves the first file into "Archive/". The repo's own level folder stays as it was.
set -u
source "$(dirname "$0")/common.bash"
game="$(readlink -f "$1")"
repo_level="$2/assets/data/level"
# Names, sizes and times of everything in the repo's level folder.
snapshot() { find "$repo_level" -printf '%P %s %T@\n' | sort; }
before="$(snapshot)"
[ -n "$before" ] || { echo "FAIL: no level folder at $repo_level"; exit 1; }

e2e_start_x
e2e_private_tree "$2"
LEVEL_ASSETS="$E2E_TREE/assets"

e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
# The start-up splash takes the keys while it runs.
e2e_skip_splash "$id" || exit 1
e2e_ctrl_t "$id" || exit 1
dump="$LEVEL_ASSETS/data/level/TEST.json"
[ -f "$dump" ] || { echo "FAIL: no $dump"; cat "$E2E_LOG"; exit 1; }
python3 - "$dump" "$LEVEL_ASSETS/data/level/MainMenu.json" <<'PY' || exit 1
import json, sys
counts = json.load(open(sys.argv[1]))["vecReserved"]
reserved = json.load(open(sys.argv[2]))["vecReserved"]
over = {k: (v, reserved.get(k, 0)) for k, v in counts.items() if v > reserved.get(k, 0)}
assert not over, "main menu pools beyond its reservation (size, reserved): %s" % over
assert "goVec" in counts, "no goVec"
assert len(counts) == 80, "%d counts" % len(counts)
assert counts["goVec"] >= 4, counts["goVec"]
assert all(isinstance(v, int) and v >= 0 for v in counts.values())
PY
[ "$(e2e_count_lines '^File created$')" = 1 ] || { echo "FAIL: one chord wrote more than once"; exit 1; }

e2e_ctrl_t "$id" || exit 1
backups="$(ls "$LEVEL_ASSETS/data/level/Archive/" | grep -cE '^TEST \([A-Z][a-z]{2}[A-Z][a-z]{2}[0-9]{8}[0-9]{4}\)\.json$')"
[ "$backups" = 1 ] || { echo "FAIL: $backups backups"; ls "$LEVEL_ASSETS/data/level/Archive/"; cat "$E2E_LOG"; exit 1; }

kill -0 "$E2E_GAME_PID" || { echo "FAIL: the game exited"; cat "$E2E_LOG"; exit 1; }
e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
[ "$(snapshot)" = "$before" ] || { echo "FAIL: the repo's level folder changed"; diff <(echo "$before") <(snapshot); exit 1; }
echo "PASS: TEST.json with goVec and 79 component counts, second press archived the first, exit status 0"
