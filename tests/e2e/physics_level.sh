#!/usr/bin/env bash
# The physics demo level on ticks (the launcher's tick-exact mode), as the first level: it
# loads within its pool reservation (the Ctrl+T dump of tick 100), runs with no error line and
# ends with status 0. Then the same level with bad collider, body and boundary data: each
# mistake prints its line once, not every tick (none after tick 100 of 400), and the game runs
# on and ends with status 0.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/rules.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
e2e_private_tree "$2"
DATA="$E2E_TREE/assets/data"
script="$E2E_HOME/dump.txt"
printf '90 key down ctrl\n91 key down t\n93 key up t\n94 key up ctrl\n' >"$script"

# Lines the game prints for bad data or a failed file. Two are expected of the demo: the
# scratch home has no saved game yet, and the renderer's model table is still empty, so the
# rock gets no mesh shape (that line goes once models load).
ERROR_LINES='^(Error|JSON:|PHYSICS:|vecReserved|File :|\* Line)'
NEW_HOME_LINE='^Error \| File : .*/Documents/Caldrune/Saved\.json not found$'
NO_MODEL_LINE='^PHYSICS: "Rock" Collider "shapetype" 2 needs a model: Mesh "collisionmesh" -1 names none, no mesh shape$'
error_lines() { grep -E "$ERROR_LINES" "$E2E_LOG" | grep -vE "$NEW_HOME_LINE|$NO_MODEL_LINE"; }

# Every pool of the Ctrl+T dump within the level's "vecReserved", and the level's bodies there.
check_pools() {
    python3 - "$DATA/level/TEST.json" "$DATA/level/Level_PhysicsTest.json" <<'PY'
import json, sys
counts = json.load(open(sys.argv[1]))["vecReserved"]
reserved = json.load(open(sys.argv[2]))["vecReserved"]
over = {k: (v, reserved.get(k, 0)) for k, v in counts.items() if v > reserved.get(k, 0)}
assert not over, "pools beyond the reservation (size, reserved): %s" % over
assert counts["Collider"] >= 20 and counts["RigidBody"] >= 20, counts
assert counts["LevelBoundary"] == 1 and counts["ColliderInstance"] == 1 and counts["CamCollider"] == 1, counts
PY
}

# Runs the level for 400 ticks with the pool dump on tick 91; with "pools" the dump is held
# against the level's reservation. No error line may come after tick 100.
run_level() {
    [ -n "${E2E_LOG:-}" ] && rm -f "$E2E_LOG"
    e2e_ticks "$launcher" Level_PhysicsTest.json 400 "$script" --probe 100,400 || exit 1
    grep -q '^File created$' "$E2E_LOG" || { echo "FAIL: Ctrl+T made no pool dump"; cat "$E2E_LOG"; exit 1; }
    if [ "${1:-}" = pools ]; then check_pools || { cat "$E2E_LOG"; exit 1; }; fi
    rm -f "$DATA/level/TEST.json"
    local early
    early="$(awk '/^probe 100 /{exit} {print}' "$E2E_LOG" | grep -E "$ERROR_LINES" | grep -cvE "$NEW_HOME_LINE|$NO_MODEL_LINE")"
    [ "$(error_lines | wc -l)" = "$early" ] || { echo "FAIL: lines printed every tick"; cat "$E2E_LOG"; exit 1; }
}

run_level pools
if error_lines >/dev/null; then
    echo "FAIL: the demo level printed error lines:"
    error_lines
    exit 1
fi
echo "PASS: the physics demo level ran within its reservation with no error line, exit status 0"

# Bad data: the demo layer's boundary and a few more bodies, each with one mistake.
python3 - "$DATA/layers/PhysicsTest.json" <<'PY'
import json, sys
path = sys.argv[1]
layer = json.load(open(path))
for entry in layer["gameobjects"]:
    if entry["Name"] == "Boundary":
        entry["LevelBoundary"] = {"OuterRadius": -5}
def body(prefab, name, x, **components):
    entry = {"Filename": prefab, "Name": name, "Tag": "Environment",
             "Transform": {"position": [x, 150.0, 150.0]}}
    entry.update(components)
    layer["gameobjects"].append(entry)
body("Body_Sphere.json", "Bad_ShapeName", -150.0, Collider={"shapetype": "box"})
body("Body_Sphere.json", "Bad_ShapeSeven", -120.0, Collider={"shapetype": 7})
body("Body_Sphere.json", "Bad_Mass", -90.0, RigidBody={"mass": -1})
body("Body_Sphere.json", "Bad_Drag", -60.0, RigidBody={"drag_coefficient": "x"})
body("Body_Sphere.json", "Bad_Versus", -30.0, Collider={"versusgroup": "99999999999,1"})
body("Body_Rock.json", "Bad_CollisionMesh", 30.0, Mesh={"collisionmesh": "NoSuchModel.obj"})
json.dump(layer, open(path, "w"), indent=3)
PY

run_level
expect() {
    [ "$(e2e_count_lines "$1")" = 1 ] && return 0
    echo "FAIL: expected one line matching: $1"
    cat "$E2E_LOG"
    exit 1
}
expect '^PHYSICS: "Boundary" LevelBoundary "OuterRadius" -5 must be positive and finite, 10000 kept$'
expect '^JSON: Body_Sphere\.json in layer PhysicsTest\.json : "shapetype" is not an integer, default kept$'
expect '^PHYSICS: "Bad_ShapeSeven" Collider "shapetype" 7 must be 0, 1 or 2, no detail shape$'
expect '^PHYSICS: "Bad_Mass" RigidBody "mass" -1 must be positive and finite, 1 kept$'
expect '^JSON: [A-Za-z_]+\.json in layer PhysicsTest\.json : "drag_coefficient" is not a number, default kept$'
# A collision mesh file that is not there is the model loader's failure: its one line.
expect '^Mesh not found$'
# A versus piece beyond int range reads as the largest int, a tag nothing has: no line, and
# the pair walks go on as for any unknown tag.
if grep -q '"Bad_Versus"' "$E2E_LOG"; then echo "FAIL: a line for the clamped versus tag"; cat "$E2E_LOG"; exit 1; fi
echo "PASS: bad collider, body and boundary data each reported once, the game ran on, exit status 0"
