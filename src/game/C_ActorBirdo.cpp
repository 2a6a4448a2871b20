/*
 * Flies a ship made of five separate objects as if it were one. Load creates the parts and keeps
 * their indices, PostInitialize ties engine and thrusters to the body through C_Mount, and Launch
 * shows them and stores the direction. From then on Update moves the body alone and the mounts
 * carry the rest. The order matters: mounting needs the indices from Load. A part that could not
 * be made has index -1, so every use goes through a lookup that may return null.
 */
#include "game/C_ActorBirdo.h"

#include <string>

#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "game/GameState.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"

namespace
{
constexpr float FLIGHT_STEP = 200.0f;         // Units per frame along the direction
constexpr float HIDE_DISTANCE = 120000.0f;    // Units from the player's ship beyond which it hides
constexpr float ENGINE_SCALE = 2.0f;          // The engine model is made for a smaller body
constexpr float THRUSTER_SCALE_FACTOR = 2.0f; // Thruster flames to match the engine
// Mirrored in x, one for each of the two small thrusters.
const Vec3 SIDE_THRUSTER_OFFSETS[2] = {{50.0f, 0.0f, -100.0f}, {-50.0f, 0.0f, -100.0f}};

struct Part
{
    const char* prefab;
    const char* name;
};
constexpr Part BODY_PART = {"Character_Model_Body_Birdo.json", "ActorBirdo_Body"};
constexpr Part ENGINE_PART = {"Character_Model_Engine_Birdo.json", "ActorBirdo_Engine"};
constexpr Part THRUSTER_PARTS[3] = {
    {"Character_Model_Thruster.json", "ActorBirdo_Thruster1"},
    {"Character_Model_Thruster_Small.json", "ActorBirdo_Thruster2"},
    {"Character_Model_Thruster_Small.json", "ActorBirdo_Thruster3"},
};

int MakePart(const Part& part)
{
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->InstantiatePrefab(part.prefab, part.name, DONT_SAVE_TAG, "") : -1;
}

void SetActive(int object, bool active)
{
    ObjectManager* om = ObjectManager::Instance();
    if (GameObject* o = om ? om->GetObject(object) : nullptr) o->active = active;
}

template <typename T>
T* ComponentOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<T>(object) : nullptr;
}
} // namespace

void C_ActorBirdo::Load()
{
    body = MakePart(BODY_PART);
    engine = MakePart(ENGINE_PART);
    // Emptied first, so loading again does not leave old indices in front of the new ones.
    thrusters.clear();
    for (const Part& part : THRUSTER_PARTS) thrusters.push_back(MakePart(part));
}

void C_ActorBirdo::PostInitialize()
{
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(engine)) mesh->PlayAnimation("Idle", 1.0f, true, false);
    if (C_Transform* t = ComponentOf<C_Transform>(engine)) t->scale = Vec3(ENGINE_SCALE, ENGINE_SCALE, ENGINE_SCALE);
    if (C_Mount* mount = ComponentOf<C_Mount>(engine)) mount->targetIndex = body;
    for (size_t i = 0; i < thrusters.size(); ++i)
    {
        if (C_Mount* mount = ComponentOf<C_Mount>(thrusters[i]))
        {
            mount->targetIndex = body;
            // Thruster 0 keeps the offset it already has; thruster 1 takes entry 0 (x = 50) and
            // thruster 2 entry 1 (x = -50).
            if (i >= 1 && i <= 2) mount->positionOffset = SIDE_THRUSTER_OFFSETS[i - 1];
        }
        if (C_Particle* flame = ComponentOf<C_Particle>(thrusters[i])) flame->scaleFactor = THRUSTER_SCALE_FACTOR;
    }
    // Comes last, once all parts are set up. Hide is not needed here, as no flame has been
    // launched whose particles must be cleared.
    SetPartsActive(false);
}

void C_ActorBirdo::Launch(const Vec3& position, const Vec3& newDirection)
{
    SetPartsActive(true);
    if (C_Transform* t = ComponentOf<C_Transform>(body))
    {
        t->position = position;
        t->rotation = DirectionToEuler(newDirection);
    }
    for (int thruster : thrusters)
    {
        // The flames point against the flight, so they trail behind the ship.
        if (C_Particle* flame = ComponentOf<C_Particle>(thruster)) flame->direction = -newDirection;
    }
    // Stored as given, without normalising, so its length scales the speed: length 1 moves 200
    // units per frame, length 2 moves 400.
    direction = newDirection;
}

void C_ActorBirdo::Update(float)
{
    if (GameIsPaused()) return;
    C_Transform* t = ComponentOf<C_Transform>(body);
    if (!t) return;
    t->position += direction * FLIGHT_STEP;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* player = om ? om->GetComponentOf<C_Transform>(om->PlayerShip()) : nullptr;
    // Flying straight away from a resting player ship that it started on, it is exactly 120000
    // units off after 600 frames and hides in frame 601. Without a player ship it flies on and
    // stays visible.
    if (player && Length(t->position - player->position) > HIDE_DISTANCE) Hide();
}

void C_ActorBirdo::SetPartsActive(bool active) const
{
    SetActive(body, active);
    SetActive(engine, active);
    for (int thruster : thrusters) SetActive(thruster, active);
}

// Differs from SetPartsActive(false) in resetting each emitter before its object is switched off.
void C_ActorBirdo::Hide() const
{
    SetActive(body, false);
    SetActive(engine, false);
    for (int thruster : thrusters)
    {
        // A fresh emitter, so the next launch does not show the old flame's particles.
        if (C_Particle* flame = ComponentOf<C_Particle>(thruster)) flame->Initialize();
        SetActive(thruster, false);
    }
}
