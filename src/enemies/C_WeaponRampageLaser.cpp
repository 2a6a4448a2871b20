/*
 * Runs a salvo of beams through parallel vectors, in which index i ties together a carrier, its
 * beam, its velocity, its travel time and its target. Load reads the settings and builds the
 * objects; Initialize must follow, because it sizes the per-shot vectors to beamCount. Fire fills
 * one slot per carrier, then Update counts down the travel time of each active carrier and hands
 * it to Arrive once that runs out. The carrier's active flag keeps a slot running: after a blocked
 * ray, HideBeams or CancelBeams clears it, Update skips the slot until the next Launch.
 */
#include "enemies/C_WeaponRampageLaser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionQueries.h"
#include "weapons/C_WeaponLongLaser.h"

namespace
{
constexpr float COOLDOWN_EXTRA = 1.0f;    // Seconds added to cooldownPeriod by a shot
constexpr float DIRECTION_SPAN = 2000.0f; // A random direction component is rnd x 2000 - 1000
constexpr float DIRECTION_HALF = 1000.0f;

Json::Value Null() { return Json::Value(); }

// The draws go into named locals because C++ leaves the evaluation order of function arguments
// unspecified, and the generator's sequence must map to x, y, z. Draws of 0.5, 0.75 and 0 give (0,
// 500, -1000). The length varies, so callers normalize the result or use its direction alone.
Vec3 RandomDirection()
{
    const float x = GameRand01() * DIRECTION_SPAN - DIRECTION_HALF;
    const float y = GameRand01() * DIRECTION_SPAN - DIRECTION_HALF;
    const float z = GameRand01() * DIRECTION_SPAN - DIRECTION_HALF;
    return Vec3(x, y, z);
}
} // namespace

void C_WeaponRampageLaser::Load()
{
    if (!config.isNull())
    {
        ReadColor(color);
        ReadFinite("velocity", velocity);
        ReadPositive("lifespan", lifespan);
        ReadPositive("firerate", firerate);
        ReadFinite("damage", damage);
        ReadFinite("projectileCount", projectileCount);
        ReadFinite("laserDuration", laserDuration);
        ReadFinite("randminradius", randminradius);
        ReadFinite("randmaxradius", randmaxradius);
        ReadString(config, "LaserJson", laserJson);
    }
    // Both derived values need the settings read above. With the default 5 s laserDuration and
    // 0.25 s firerate the period is 5.25 s.
    cooldownPeriod = laserDuration + firerate;
    beamCount = BoundedBeamCount();
    carrierObjects.clear();
    beamObjects.clear();
    bool beamsLoad = true;
    for (int i = 0; i < beamCount; ++i)
    {
        const int carrier = MakeCarrier();
        carrierObjects.push_back(carrier);
        // A prefab that gave no long laser is not read again: its line shows once.
        const int beam = beamsLoad ? MakeBeam(carrier) : -1;
        beamsLoad = beam >= 0;
        beamObjects.push_back(beam);
    }
}

int C_WeaponRampageLaser::BoundedBeamCount() const
{
    // The fraction is dropped: lifespan 1 / firerate 0.4 x 1 gives 2.5, so 2 beams. Testing
    // against MAX_BEAMS + 1 lets 256.5 through as 256 without a warning. The range is checked
    // before the cast because converting an out-of-range or NaN float to int is undefined.
    const float count = lifespan / firerate * projectileCount;
    if (std::isfinite(count) && count >= 0.0f && count < static_cast<float>(MAX_BEAMS + 1))
        return static_cast<int>(count);
    // A finite negative count becomes 0; NaN, infinity and too large a count become MAX_BEAMS.
    const int bounded = std::isfinite(count) && count < 0.0f ? 0 : MAX_BEAMS;
    const GameObject* self = Owner();
    Console::Warning(std::string("Weapon : \"") + (self ? self->name : std::string()) + "\" beams of lifespan " +
                     std::to_string(lifespan) + " / firerate " + std::to_string(firerate) + " x projectileCount " +
                     std::to_string(projectileCount) + " bounded to " + std::to_string(bounded));
    return bounded;
}

int C_WeaponRampageLaser::MakeCarrier() const
{
    ObjectManager* om = ObjectManager::Instance();
    const int carrier = om->CreateObject("Laser", "", DONT_SAVE_TAG, "", "");
    om->AddComponent(carrier, CT_Transform, Null(), Null());
    om->AddComponent(carrier, CT_Mesh, Null(), Null());
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(carrier))
    {
        mesh->mesh = "sphere.obj";
        mesh->emissive = color;
    }
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(carrier)) transform->dilatable = true;
    // Comes last so that the mesh name, colour and dilatable flag are already set for any load it
    // starts.
    LoadIfSpawned(carrier);
    return carrier;
}

// Returns -1 unless the prefab has both a mount and a long laser, since the beam needs the one to
// ride its carrier and the other to fire. Load still keeps the -1, so beamObjects stays aligned
// with carrierObjects.
int C_WeaponRampageLaser::MakeBeam(int carrier) const
{
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return -1;
    ObjectManager* om = ObjectManager::Instance();
    const int beam = levels->InstantiatePrefab(laserJson, "Enemy_Weapon_LongLaser", DONT_SAVE_TAG, "");
    C_Mount* mount = om->GetComponentOf<C_Mount>(beam);
    C_WeaponLongLaser* laser = om->GetComponentOf<C_WeaponLongLaser>(beam);
    if (!mount || !laser) return -1;
    mount->targetIndex = carrier;
    laser->velocity = BEAM_SPEED;
    return beam;
}

// Clears every slot's flight and target state and hides the carriers, so nothing flies until Fire.
// The cooldown is left as it stands.
void C_WeaponRampageLaser::Initialize()
{
    const size_t count = static_cast<size_t>(beamCount);
    carrierVelocities.assign(count, Vec3());
    travelTimes.assign(count, 0.0f);
    beamTargets.assign(count, BeamTarget());
    for (const int carrier : carrierObjects) SetObjectActive(carrier, false);
    for (size_t i = 0; i < beamObjects.size(); ++i)
        if (C_WeaponLongLaser* laser = Laser(i)) laser->damage = damage;
    CopyOwnerSides();
}

// A refusal, from a running cooldown or a missing transform, changes nothing, so the caller can
// try again. An empty cage still returns true and starts the cooldown.
bool C_WeaponRampageLaser::Fire()
{
    if (cooldown > 0.0f) return false;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    const C_Transform* boss = om->GetComponentOf<C_Transform>(OwnerObject());
    if (!weapon || !boss) return false;
    // Carrier velocities are per second, so the owner's velocity is converted before it is added
    // to them.
    const Vec3 drift = OwnerVelocity() * TICKS_PER_SECOND;
    const size_t count = std::min(carrierObjects.size(), beamTargets.size());
    for (size_t i = 0; i < count; ++i) Launch(i, weapon->position, weapon->axisZ, boss->position, drift);
    // With the default settings this is 5.25 + 1 = 6.25 seconds.
    cooldown = cooldownPeriod + COOLDOWN_EXTRA;
    return true;
}

void C_WeaponRampageLaser::Launch(size_t i, const Vec3& from, const Vec3& forward, const Vec3& centre,
                                  const Vec3& drift)
{
    ObjectManager* om = ObjectManager::Instance();
    SetObjectActive(carrierObjects[i], true);
    if (C_Transform* carrier = om->GetComponentOf<C_Transform>(carrierObjects[i]))
    {
        carrier->position = from;
        carrier->rotation = DirectionToEuler(forward);
        carrier->scale = Vec3(carrierScale, carrierScale, velocity);
    }
    const Vec3 launch = RandomDirection();
    // Turning a z vector of length velocity gives each carrier the same launch speed, however long
    // the random direction was. The drift is added after the turn, so it keeps its own direction.
    carrierVelocities[i] =
        EulerToMatrix(DirectionToEuler(launch)).TransformDirection(Vec3(0.0f, 0.0f, velocity)) + drift;
    travelTimes[i] = lifespan;
    // A draw of 0.5 gives 20000 + 0.5 x 60000 = 50000 units. The point is fixed here and does not
    // follow the boss afterwards.
    const float distance = TARGET_NEAREST + GameRand01() * TARGET_SPREAD;
    Vec3 around = RandomDirection();
    around.Normalize();
    // The beams aim around the boss, not the ship.
    beamTargets[i] = BeamTarget{centre + around * distance, false, false};
}

void C_WeaponRampageLaser::Update(float dt)
{
    if (RunState::Paused()) return;
    const float timeScale = TimeScale();
    float frameFactor = 1.0f;
    // The shortest vector sets the bound, so an Update before Initialize finds empty slots and
    // moves nothing.
    const size_t count =
        std::min({carrierObjects.size(), carrierVelocities.size(), travelTimes.size(), beamTargets.size()});
    ObjectManager* om = ObjectManager::Instance();
    for (size_t i = 0; i < count; ++i)
    {
        const GameObject* carrier = om->GetObject(carrierObjects[i]);
        if (!carrier || !carrier->active) continue;
        const float factor = StepCarrier(i, dt, timeScale);
        // Meant: the last slowed carrier of the pass sets the cooldown's factor, so one carrier
        // in a time-dilation field slows the whole cage.
        if (factor != 1.0f) frameFactor = factor;
    }
    // Runs down even with no carrier active, and may pass below zero, since Fire tests only for a
    // positive value. At dt 0.02, time scale 1 and factor 0.5 it loses 0.01.
    cooldown -= dt * timeScale * frameFactor;
}

// Travel time and movement use the same step, so a slowed carrier takes longer but covers about
// the same distance. After arrival the time stays at or below zero, so Arrive runs again each
// frame while the carrier is active.
float C_WeaponRampageLaser::StepCarrier(size_t i, float dt, float timeScale)
{
    C_Transform* carrier = ObjectManager::Instance()->GetComponentOf<C_Transform>(carrierObjects[i]);
    if (!carrier) return 1.0f;
    // Read before TakeTimeScale is called, so that this frame's step and the returned factor
    // agree.
    const float factor = carrier->timeScale;
    const float step = timeScale * dt * factor;
    travelTimes[i] -= step;
    if (travelTimes[i] > 0.0f)
    {
        carrier->position += carrierVelocities[i] * step;
        carrier->scale.z = velocity * timeScale * STRETCH_PER_SPEED;
    }
    else Arrive(i, dt);
    carrier->TakeTimeScale();
    return factor;
}

// The first call tests the ray and sets fired; later calls only keep the beam firing. Without a
// beam the carrier simply stops where it is.
void C_WeaponRampageLaser::Arrive(size_t i, float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    C_WeaponLongLaser* laser = Laser(i);
    const C_Transform* beam = i < beamObjects.size() ? om->GetComponentOf<C_Transform>(beamObjects[i]) : nullptr;
    BeamTarget& target = beamTargets[i];
    if (!laser || !beam)
    {
        target.fired = true;
        return;
    }
    // Recomputed each frame, so the beam keeps aiming at its fixed point even if it has moved.
    Vec3 d = target.point - beam->position;
    d.Normalize();
    if (!target.fired)
    {
        const int ship = om->FindObjectIndex(PLAYER_SHIP_OBJECT);
        if (ship < 0 && !shipMissingSaid)
        {
            shipMissingSaid = true;
            Console::Warning(std::string("Weapon : \"") + (Owner() ? Owner()->name : std::string()) + "\" finds no \"" +
                             PLAYER_SHIP_OBJECT + "\", its beams test the boss alone");
        }
        // Meant: the beam fires once for each of the two objects its ray misses, so a blocked
        // beam still flashes in its arrival frame.
        for (const int k : {ship, OwnerObject()})
        {
            if (k < 0) continue;
            if (RayMeets(k, beam->position, d, *laser, dt))
            {
                // Update skips the carrier from the next frame on, so a blocked beam gets no
                // further Fire calls. The loop still goes on to the second object.
                SetObjectActive(carrierObjects[i], false);
                target.blocked = true;
            }
            else laser->Fire(d);
        }
    }
    else if (!target.blocked) laser->Fire(d);
    target.fired = true;
}

// An object without a collider counts as missed, so the beam fires. One without a body is tested
// with no displacement. The hit distance is discarded, as Arrive needs only yes or no.
bool C_WeaponRampageLaser::RayMeets(int object, const Vec3& from, const Vec3& d, const C_WeaponLongLaser& laser,
                                    float dt) const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(object);
    if (!collider) return false;
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object);
    const Vec3 displacement = body ? body->velocity * dt : Vec3();
    float distance = 0.0f;
    return RaycastCollider(distance, *collider, displacement, from, d, laser.savedSize * 0.5f, laser.maxDistance);
}

// Deactivates every carrier, active or not, and leaves the lasers' firing flags and the cooldown
// alone.
void C_WeaponRampageLaser::HideBeams()
{
    for (const int carrier : carrierObjects)
        if (GameObject* o = ObjectManager::Instance()->GetObject(carrier)) o->Deactivate();
}

// Unlike HideBeams, this also clears the firing flag of each active carrier's laser. The cooldown
// keeps running, so cancelling does not allow an earlier shot.
void C_WeaponRampageLaser::CancelBeams()
{
    ObjectManager* om = ObjectManager::Instance();
    for (size_t i = 0; i < carrierObjects.size(); ++i)
    {
        GameObject* carrier = om->GetObject(carrierObjects[i]);
        if (!carrier || !carrier->active) continue;
        if (C_WeaponLongLaser* laser = Laser(i)) laser->firing = false;
        carrier->active = false;
    }
}

C_WeaponLongLaser* C_WeaponRampageLaser::Laser(size_t i) const
{
    if (i >= beamObjects.size()) return nullptr;
    return ObjectManager::Instance()->GetComponentOf<C_WeaponLongLaser>(beamObjects[i]);
}

// Writes the same keys whatever onlyChanged says. cooldownPeriod and beamCount are left out
// because Load derives them again.
Json::Value C_WeaponRampageLaser::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["velocity"] = velocity;
    out["lifespan"] = lifespan;
    out["firerate"] = firerate;
    out["projectileCount"] = projectileCount;
    out["laserDuration"] = laserDuration;
    out["randminradius"] = randminradius;
    out["randmaxradius"] = randmaxradius;
    return out;
}
