/*
 * Keeps a fixed set of streaks flowing past the ship by recycling instance records instead of
 * creating new ones. Load sizes the record list and targetScales alike, and index i means the same
 * streak in both. PostInitialize finds the ship and scatters the records; Update then moves, grows
 * and recycles them through Respawn, with Count as the common bound of the loops.
 */
#include "enemies/C_WarpObjects.h"

#include <algorithm>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/ComponentKeys.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"

namespace
{
constexpr const char* COMPONENT_KEY = "WarpObjects";
constexpr float SIDE_MIN = 10000.0f;        // Units off the line of flight, at least
constexpr float SIDE_SPAN = 740000.0f;      // Units further off, at most
constexpr float AHEAD_FAR = 7500000.0f;     // Units ahead, at most
constexpr float AHEAD_RESPAWN = 5000000.0f; // Units ahead of a respawned record, at least
constexpr float GROWTH_UPDATES = 50.0f;     // A record closes 1/50 of its scale gap per 1/60 s
constexpr float FULL_TURN = 360.0f;         // Degrees

C_TransformInstance* RecordsOf(int object)
{
    return ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(object);
}
} // namespace

void C_WarpObjects::Load()
{
    if (!config.isNull())
    {
        ReadBoundedCount(*this, COMPONENT_KEY, "maxcount", maxcount, 0, MAX_WARP_OBJECTS);
        ReadFiniteKey(*this, COMPONENT_KEY, "speed", speed);
        ReadFiniteVec3(*this, COMPONENT_KEY, "minScale", minScale);
        ReadFiniteVec3(*this, COMPONENT_KEY, "maxScale", maxScale);
        ReadBool(config, "fixedScale", fixedScale);
        ReadBool(config, "fixedRotation", fixedRotation);
    }
    if (C_TransformInstance* records = RecordsOf(owner))
    {
        // Its own Load may still come in this pass and reads the count from its settings.
        records->config["maxcount"] = maxcount;
        records->maxcount = maxcount;
        records->instances.assign(static_cast<size_t>(maxcount), InstanceTransform());
    }
    // Sized even when the owner has no record component; Count then gives 0 and the loops do
    // nothing.
    targetScales.assign(static_cast<size_t>(maxcount), Vec3());
}

void C_WarpObjects::PostInitialize()
{
    shipObject = ObjectManager::Instance()->FindObjectIndex(PLAYER_SHIP_OBJECT);
    if (shipObject < 0) return;
    C_TransformInstance* records = RecordsOf(owner);
    // Count is 0 without a record component, so records is not dereferenced when null.
    for (int i = 0; i < Count(); ++i)
    {
        records->instances[static_cast<size_t>(i)].active = true;
        Respawn(i, true);
    }
}

void C_WarpObjects::Update(float dt)
{
    C_Transform* ship = ObjectManager::Instance()->GetComponentOf<C_Transform>(shipObject);
    if (!ship || RunState::Paused()) return;
    const Vec3 forward = ship->axisZ.Normalize();
    // At dt 1/60 the share is 0.02, which leaves about 36% of the gap after 50 updates. A frame of
    // one second would give 1.2; the clamp makes it 1, so the scale lands on its target instead of
    // overshooting.
    const float growth = std::clamp(dt * TICKS_PER_SECOND / GROWTH_UPDATES, 0.0f, 1.0f);
    C_TransformInstance* records = RecordsOf(owner);
    for (int i = 0; i < Count(); ++i)
    {
        InstanceTransform& record = records->instances[static_cast<size_t>(i)];
        // With the default 2500, a record 5,000,000 units ahead of a ship standing still reaches
        // it after 2000 updates.
        record.position -= forward * speed;
        record.scale += (targetScales[static_cast<size_t>(i)] - record.scale) * growth;
        if (fixedRotation) record.rotation = DirectionToEuler(forward);
        // The sign of the dot product tells whether the record is behind the plane through the
        // ship; how far it lies to the side does not matter.
        if (Dot(record.position - ship->position, forward) < 0.0f) Respawn(i, false);
    }
}

void C_WarpObjects::Respawn(int i, bool initial)
{
    C_Transform* ship = ObjectManager::Instance()->GetComponentOf<C_Transform>(shipObject);
    C_TransformInstance* records = RecordsOf(owner);
    if (!ship || !records || i < 0 || i >= Count()) return;
    // A draw of 0 gives 10,000 units and a draw near 1 almost 750,000. The sign is drawn
    // separately below, so the strip around the line of flight stays empty on both sides.
    float side = SIDE_MIN + SIDE_SPAN * GameRand01();
    const Vec3 axisX = ship->axisX.Normalize();
    float up = SIDE_MIN + SIDE_SPAN * GameRand01();
    const Vec3 axisY = ship->axisY.Normalize();
    if (GameRand() % 2 == 1) side = -side;
    if (GameRand() % 2 == 1) up = -up;
    // A draw of 0.5 lands 3,750,000 units ahead on the initial placement and 6,250,000 on a later
    // one.
    const float nearest = initial ? 0.0f : AHEAD_RESPAWN;
    const float ahead = nearest + (AHEAD_FAR - nearest) * GameRand01();
    const Vec3 axisZ = ship->axisZ.Normalize();
    InstanceTransform& record = records->instances[static_cast<size_t>(i)];
    record.position = ship->position + axisX * side + axisY * up + axisZ * ahead;
    Vec3& target = targetScales[static_cast<size_t>(i)];
    for (int axis = 0; axis < 3; ++axis)
        target[axis] = minScale[axis] + (maxScale[axis] - minScale[axis]) * GameRand01();
    // All three axes are drawn first and y and z then overwritten, so x alone decides the size.
    if (fixedScale) target.y = target.z = target.x;
    // Starting from nothing lets the record grow in far away instead of appearing at full size.
    record.scale = Vec3();
    const float pitch = FULL_TURN * GameRand01();
    const float yaw = FULL_TURN * GameRand01();
    const float roll = FULL_TURN * GameRand01();
    // With fixedRotation set, this random attitude lasts only until the next Update turns the
    // record along the ship's forward axis.
    record.rotation = Vec3(pitch, yaw, roll);
}

int C_WarpObjects::Count() const
{
    const C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(owner);
    return records ? static_cast<int>(std::min(records->instances.size(), targetScales.size())) : 0;
}
