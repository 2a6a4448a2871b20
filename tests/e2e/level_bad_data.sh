#!/usr/bin/env bash
# Bad data in the real game: a missing prefab, a prefab with a syntax error and a key of the
# wrong type each print their line (the missing prefab and the key then the entry that asked
# and the key's path), and the game keeps running and exits cleanly.
set -u
source "$(dirname "$0")/common.bash"
game="$(readlink -f "$1")"
e2e_start_x
e2e_private_tree "$2"
LEVEL_ASSETS="$E2E_TREE/assets"

cat > "$LEVEL_ASSETS/data/level/MainMenu.json" <<'JSON'
{
   "layers" : [ { "Filename" : "Bad_Layer.json" } ],
   "levelattribute" : { "fogFar" : "far" }
}
JSON
cat > "$LEVEL_ASSETS/data/layers/Bad_Layer.json" <<'JSON'
{
   "gameobjects" : [
      { "Filename" : "NoSuchPrefab.json", "Name" : "Ghost" },
      { "Filename" : "Broken.json", "Name" : "Broken" },
      { "Filename" : "Asteroid.json", "Name" : "Fine" }
   ]
}
JSON
printf '{ "Transform" : { "position" : [ 1, 2 } }\n' > "$LEVEL_ASSETS/data/gameobjects/Broken.json"

e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_wait_line '^Error \| File : \.\./\.\./assets/data/gameobjects/NoSuchPrefab\.json not found$' || exit 1
e2e_wait_line '^  from layer Bad_Layer\.json, object "Ghost"$' || exit 1
e2e_wait_line '^File : \.\./\.\./assets/data/gameobjects/Broken\.json syntax error$' || exit 1
e2e_wait_line '^JSON: \.\./\.\./assets/data/level/MainMenu\.json : "fogFar" is not a number, default kept$' || exit 1
e2e_wait_line '^  at levelattribute\.fogFar$' || exit 1
grep -qE '^\* Line 1, Column' "$E2E_LOG" || { echo "FAIL: no parser message"; cat "$E2E_LOG"; exit 1; }

kill -0 "$E2E_GAME_PID" || { echo "FAIL: the game stopped on bad data"; cat "$E2E_LOG"; exit 1; }
# Still responsive: the developer chord works after the bad load.
e2e_ctrl_t "$id" || exit 1
e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: missing prefab, syntax error and wrong type reported, game kept running, exit status 0"
