/*
 * Moves a laser beam along a loop of legs and hurts what it crosses. Load reads the legs and makes
 * the two end spheres, and PostInitialize makes the beam and measures how far it sits from the
 * emitter. LateUpdate then moves the emitter, hangs the beam on it, switches legs, sets the
 * spheres on the beam's ends and tests enemies and ship against the line. The emitter is the one
 * thing that travels by itself; beam and spheres are placed from it again each unpaused frame.
 */
#include "enemies/C_EnvironmentLaser.h"

#include <algorithm>
#include <string>

#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_Mesh.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionQueries.h"

namespace
{
const char* const COMPONENT_KEY = "EnvironmentLaser";
const char* const SUPPORT_PREFAB = "LaserSupport.json";
const char* const BEAM_PREFAB = "Environment_Laser.json";
const char* const SUPPORT_MESH = "sphere.obj";
const char* const BEAM_MESH = "Cylinder.obj";
constexpr float SUPPORT_SCALE = 100.0f; // World units across each end sphere's model
constexpr int BEAM_WEAPON_OWNER = 3;    // A side no weapon hits: shots pass through the beam
constexpr float BEAM_RADIUS = 1.0f;     // Thickness the target tests give the beam, world units

// Gives an empty name when the owner is gone, so a warning can still be put together.
std::string OwnerName(const Component& component)
{
    const GameObject* object = component.Owner();
    return object ? object->name : std::string();
}
} // namespace

void C_EnvironmentLaser::Load()
{
    // One leg always exists, even without a config. LateUpdate indexes this list and divides by
    // its size, so it must never be empty.
    waypoints.assign(1, LaserWaypoint{});
    if (!config.isNull())
    {
        ReadFloat(config, "Speed", Speed);
        ReadFloat(config, "Damage", Damage);
        ReadFloat(config, "KnockBackMag", KnockBackMag);
        int read = WayPointNum;
        if (ReadInt(config, "WayPointNum", read))
        {
            WayPointNum = std::clamp(read, 0, MAX_WAYPOINTS);
            if (WayPointNum != read)
                Console::Warning(std::string(COMPONENT_KEY) + " : \"" + OwnerName(*this) + "\" WayPointNum " +
                                 std::to_string(read) + " bounded to " + std::to_string(WayPointNum));
        }
        // Leg 0 is read whatever the count says, so a WayPointNum of 0 or 1 gives one leg, and 3
        // adds legs 1 and 2.
        ReadWaypoint(0, waypoints[0]);
        for (int i = 1; i < WayPointNum; ++i)
        {
            waypoints.emplace_back();
            ReadWaypoint(i, waypoints.back());
        }
    }
    MakeSupports();
}

void C_EnvironmentLaser::ReadWaypoint(int i, LaserWaypoint& waypoint)
{
    // Leg 2, for example, is read from "Distance_2" and "MoveDirection_2".
    const std::string distanceKey = "Distance_" + std::to_string(i);
    const std::string directionKey = "MoveDirection_" + std::to_string(i);
    ReadFloat(config, distanceKey.c_str(), waypoint.distance);
    ReadVec3Padded(config, directionKey.c_str(), waypoint.moveDirection);
}

void C_EnvironmentLaser::MakeSupports()
{
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!levels || !om) return;
    for (int& support : supportObjects)
    {
        support = levels->InstantiatePrefab(SUPPORT_PREFAB, "LaserSupport", DONT_SAVE_TAG, "");
        if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(support))
        {
            mesh->mesh = SUPPORT_MESH;
            mesh->emissive = Vec3(1.0f, 1.0f, 1.0f);
        }
        if (C_Transform* transform = om->GetComponentOf<C_Transform>(support))
            transform->scale = Vec3(SUPPORT_SCALE, SUPPORT_SCALE, SUPPORT_SCALE);
    }
}

void C_EnvironmentLaser::PostInitialize()
{
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!levels || !om) return;
    // A beam that already exists is kept, so running this step again does not make a second one,
    // and the offset measured from the first stays valid.
    if (!om->GetObject(beamObject))
    {
        const bool wasImmediate = levels->InitOnSpawn;
        // Raised so that the beam goes through its own steps inside the call, as its collider's
        // shapes are read straight after. The earlier value is put back at once.
        levels->InitOnSpawn = true;
        beamObject = levels->InstantiatePrefab(BEAM_PREFAB, "Environment_Laser", DONT_SAVE_TAG, "");
        levels->InitOnSpawn = wasImmediate;
        // Taken from the beam as its prefab made it: later the beam wears the emitter's scale.
        const C_Collider* collider = om->GetComponentOf<C_Collider>(beamObject);
        // The offset comes from the collider's second shape. With fewer than two shapes, or when
        // that one is not a box, it is 0 and the beam is centred on the emitter.
        const ShapeOBB* box = collider && collider->shapes.size() > 1 ? collider->shapes[1].Box() : nullptr;
        beamOffset = box ? box->halfExtents.x : 0.0f;
    }
    PlaceBeam();
    // Read after PlaceBeam, so the first leg is measured from where the beam really starts.
    if (const C_Transform* beam = om->GetComponentOf<C_Transform>(beamObject)) segmentStart = beam->position;
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(beamObject))
    {
        mesh->mesh = BEAM_MESH;
        mesh->emissive = Vec3(1.0f, 0.0f, 0.0f);
    }
    if (C_Collider* beamCollider = om->GetComponentOf<C_Collider>(beamObject))
        beamCollider->weaponOwner = BEAM_WEAPON_OWNER;
}

// The beam at the emitter, beamOffset along its rotated x, with its scale and rotation.
void C_EnvironmentLaser::PlaceBeam()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* emitter = om->GetComponentOf<C_Transform>(owner);
    C_Transform* beam = om->GetComponentOf<C_Transform>(beamObject);
    if (!emitter || !beam) return;
    const Mat4 rotation = EulerToMatrix(emitter->rotation);
    // With an offset of 50 and no rotation the beam's centre lies at the emitter plus (50, 0, 0);
    // a turned emitter swings that point around itself.
    beam->position = emitter->position + rotation.TransformDirection(Vec3(beamOffset, 0.0f, 0.0f));
    beam->scale = emitter->scale;
    beam->rotation = emitter->rotation;
}

void C_EnvironmentLaser::LateUpdate(float dt)
{
    if (RunState::Paused()) return;
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* emitter = om->GetComponentOf<C_Transform>(owner);
    const C_Transform* beam = om->GetComponentOf<C_Transform>(beamObject);
    if (!emitter || !beam) return;

    const float globalScale = FrameTimer::TimeScale();
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(beamObject);
    const float slowest = std::min(body ? body->timeScale : 1.0f, globalScale);
    const Mat4 rotation = EulerToMatrix(emitter->rotation);
    const LaserWaypoint& leg = waypoints[static_cast<size_t>(currentWaypoint)];
    // A leg's direction is in the emitter's own axes and is not normalised, so its length
    // multiplies Speed: (0, 0, 2) travels twice as fast as (0, 0, 1).
    displacement = rotation.TransformDirection(leg.moveDirection) * (Speed * dt * globalScale * slowest);
    emitter->position += displacement;
    // Has to run before the leg test and the end points below, which read the beam's new position.
    PlaceBeam();

    // Distance is the straight line from the leg's start. With steps of 30 and a distance of 1000
    // the leg ends at 1020, and the next one is measured from there, so the overshoot is not taken
    // back. After the last leg the index wraps to 0; a single leg just starts again.
    if (Length(beam->position - segmentStart) >= leg.distance)
    {
        currentWaypoint = (currentWaypoint + 1) % static_cast<int>(waypoints.size());
        segmentStart = beam->position;
    }

    const Vec3 axis = rotation.TransformDirection(Vec3(0.0f, 0.0f, 1.0f)).Normalize();
    const float halfLength = beam->scale.z;
    const Vec3 start = beam->position - axis * halfLength;
    if (C_Transform* first = om->GetComponentOf<C_Transform>(supportObjects[0])) first->position = start;
    if (C_Transform* second = om->GetComponentOf<C_Transform>(supportObjects[1]))
        second->position = start + axis * (2.0f * halfLength);

    const BeamLine line{start, axis, 2.0f * halfLength, rotation.TransformDirection(Vec3(1.0f, 0.0f, 0.0f))};
    // Tested once per unpaused frame, so TakeDamage is called again in each frame that an object
    // stays in the beam.
    DamageAlongBeam(line, TAG_ENEMY);
    DamageAlongBeam(line, TAG_MAINSHIP);
}

// Every active object of the tag with a collider and a body that the beam crosses loses
// damage; the ship also records a contact pushing away from the beam.
void C_EnvironmentLaser::DamageAlongBeam(const BeamLine& line, int tag)
{
    ObjectManager* om = ObjectManager::Instance();
    const CollisionManager* collisions = CollisionManager::Instance();
    if (!collisions) return;
    for (const auto& [object, pooled] : collisions->MapForTag(tag))
    {
        (void)pooled;
        const GameObject* target = om->GetObject(object);
        C_Collider* collider = om->GetComponentOf<C_Collider>(object);
        const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object);
        if (!target || !target->active || !collider || !body) continue;
        float distance = 0.0f;
        // On a hit the call also fills distance, the way along the axis from the start, which
        // gives the point on the beam that the push leads away from.
        if (!RaycastCollider(distance, *collider, body->velocity, line.start, line.axis, BEAM_RADIUS, line.length))
            continue;
        if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(object)) vital->TakeDamage(Damage, Vec3());
        if (tag != TAG_MAINSHIP) continue;
        const C_Transform* transform = om->GetComponentOf<C_Transform>(object);
        // For a beam from the origin along z, a hit at distance 300 and a ship at (20, 0, 300)
        // leave (20, 0, 0), so the contact points along +x.
        Vec3 away = (transform ? transform->position : Vec3()) - (line.start + line.axis * distance);
        // On the beam's line itself there is no side to push to: the emitter's own x axis.
        if (Length(away) == 0.0f) away = line.side;
        collider->AddContact(object, away.Normalize(), CONTACT_HIT);
    }
}

void C_EnvironmentLaser::Unload()
{
    // Forgetting the index lets the next PostInitialize make a new beam instead of taking whatever
    // object holds the old one.
    beamObject = -1;
    supportObjects = {-1, -1};
    // The next Load may bring fewer legs, and an index left over from this run could then lie past
    // the end of the list.
    currentWaypoint = 0;
}
