#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a higher layer or of a sibling folder.

Layers, lowest first: platform, core, level, {graphics, physics, audio, editor}, combat,
weapons, enemies, ship, game, app; src/main.cpp sits above them all. A file may include
headers of its own folder and of any lower layer. The named exception files below are the
only other arrows allowed; the hub header itself may include nothing above core. Also checks that every row of the component
list in core/ComponentType.h names a header that exists in the folder the row gives.

Usage: check_includes.py [SRC_DIR]   (default: the src/ beside tools/)
"""
import pathlib
import re
import sys

LAYERS = {
    "platform": 0,
    "core": 1,
    "level": 2,
    "graphics": 3, "physics": 3, "audio": 3, "editor": 3,
    "combat": 4,
    # The enemies drive their own guns from the weapon frame; the ship's HUD and aim read
    # the enemies, the weapons and the health.
    "weapons": 5,
    "enemies": 6,
    "ship": 7,
    "game": 8,
    "app": 9,
}

# The Application's header includes nothing above core. Gameplay reads the run state through
# core/RunState.h, so no file below the app layer includes it.
HUB = "app/Application.h"

# File -> folders (ending in "/") or headers it may include against the order. Each is a
# fan-out point: one call that hands work to the services above it.
EXCEPTIONS = {
    # A change of the window's size resizes the renderer's targets and the editor's display.
    "core/Window.cpp": {"editor/", "graphics/"},
    # Picking tests the colliders and the menu buttons from the main camera.
    "core/InputManager_pick.cpp": {"game/", "graphics/", "physics/"},
    # The burst instantiates its particle prefab and plays it on the object's instances.
    "core/C_Destroy.cpp": {"graphics/", "level/"},
    # A flare fades while a collider's bounding sphere hides it from the ship.
    "graphics/C_Billboard.cpp": {"physics/C_Collider.h"},
    # The main camera places the sound listener at the player's ship every frame.
    "graphics/C_Camera.cpp": {"audio/AudioManager.h"},
    # The octree is built over the level boundary.
    "physics/CollisionManager.cpp": {"enemies/C_LevelBoundary.h"},
    # A collider's shapes follow its mesh's bounds and copy the collision model's triangles.
    "physics/C_Collider.cpp": {"graphics/C_Mesh.h", "graphics/C_MeshAlpha.h", "graphics/Renderer.h"},
    # The editor camera drives the main camera's view and field of view.
    "editor/C_CameraEditor.cpp": {"graphics/C_Camera.h", "graphics/Renderer.h"},
    # Pick volumes are collision shapes fitted to the mesh's bounds.
    "editor/C_BodyPick.h": {"physics/Shape.h"},
    "editor/C_BodyPick.cpp": {"graphics/C_Mesh.h", "graphics/C_MeshAlpha.h", "physics/CollisionResponse.h"},
    # Instance spheres follow the mesh's bounds.
    "physics/C_ColliderInstance.cpp": {"graphics/C_Mesh.h"},
    # The camera collider tells the chase camera when its sphere touches level geometry.
    "physics/C_CamCollider.cpp": {"ship/C_CameraFollow.h"},
    # A spawned particle takes over the velocity of the body its emitter is mounted on.
    "graphics/C_Particle_spawn.cpp": {"physics/C_RigidBody.h"},
    # The ship's HUD switch shows the missions' task display.
    "ship/C_Character_startup.cpp": {"game/MissionManager.h"},
    # The weapon frame: the player's guns fire only while the ship has control, and the hit
    # scans pass over unbroken invulnerable shields.
    "weapons/C_WeaponBase.cpp": {"ship/C_Character.h", "enemies/C_InvulnerableShield.h"},
    # The homing launcher locks swarm members and lifts its markers over capturable modules.
    "weapons/C_WeaponNebulus.cpp": {"enemies/C_EnemyFlock.h", "enemies/C_ModuleTask.h"},
    # The final boss shakes the chase camera as it wakes and dies.
    "enemies/C_LaserBoss.cpp": {"ship/C_CameraFollow.h"},
}

# The ratchet: the exception list may shrink, never grow. Lower these when it shrinks.
MAX_EXCEPTION_FILES = 17
MAX_GRANTS = 28

# The core files that are a library of their own: the sound runtime in platform reads its
# banks with them.
CORE_LIBRARY = {"core/Console.h", "core/JsonRead.h", "core/AssetName.h", "core/MathTypes.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
COMPONENT_ROW = re.compile(r"^\s*X\((\d+),\s*(\w+),\s*(\w+)\)", re.MULTILINE)


def folder_of(relative):
    return relative.split("/", 1)[0] if "/" in relative else ""


def grant_used(source, header):
    """The grant of EXCEPTIONS[source] that lets it include header, or None."""
    granted = EXCEPTIONS.get(source, set())
    if header in granted:
        return header
    folder = folder_of(header) + "/"
    return folder if folder in granted else None


def allowed(source, header, used):
    src_folder, dst_folder = folder_of(source), folder_of(header)
    if source == HUB:
        return LAYERS.get(dst_folder, len(LAYERS)) <= LAYERS["core"]
    if source == "main.cpp":
        return True
    if src_folder == dst_folder:
        return True
    if src_folder not in LAYERS or dst_folder not in LAYERS:
        return False
    if LAYERS[dst_folder] < LAYERS[src_folder]:
        return True
    if source.startswith("platform/sound/") and header in CORE_LIBRARY:
        return True
    grant = grant_used(source, header)
    if grant:
        used.add((source, grant))
    return grant is not None


def include_errors(src):
    errors = []
    used = set()
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.relative_to(src).as_posix()
        if source != "main.cpp" and folder_of(source) not in LAYERS:
            errors.append(f"{source}: folder not in the layer table of tools/check_includes.py")
            continue
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            header = match.group(1)
            if not (src / header).is_file():
                continue  # Third-party headers found on the system path
            if not allowed(source, header, used):
                line = text.count("\n", 0, match.start()) + 1
                errors.append(f"{source}:{line}: includes \"{header}\" against the layer order")
    for source, grants in sorted(EXCEPTIONS.items()):
        for grant in sorted(grants - {g for s, g in used if s == source}):
            errors.append(f"{source}: the exception for \"{grant}\" is no longer used: remove it")
    return errors


def ratchet_errors():
    files, grants = len(EXCEPTIONS), sum(len(g) for g in EXCEPTIONS.values())
    errors = []
    if files > MAX_EXCEPTION_FILES:
        errors.append(f"{files} exception files, above the ratchet of {MAX_EXCEPTION_FILES}: move the code instead")
    if grants > MAX_GRANTS:
        errors.append(f"{grants} granted arrows, above the ratchet of {MAX_GRANTS}: move the code instead")
    return errors


def component_errors(src):
    rows = COMPONENT_ROW.findall((src / "core/ComponentType.h").read_text(encoding="utf-8"))
    if not rows:
        return ["core/ComponentType.h: no component rows found"]
    errors = []
    for _, key, folder in rows:
        if not (src / folder / f"C_{key}.h").is_file():
            errors.append(f"core/ComponentType.h: C_{key} has no header {folder}/C_{key}.h")
    return errors


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    errors = include_errors(src) + component_errors(src) + ratchet_errors()
    for error in errors:
        print(error)
    if errors:
        print(f"{len(errors)} include or component-list error(s)")
        return 1
    print("includes follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
