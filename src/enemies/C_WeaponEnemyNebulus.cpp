/*
 * Fires salvos of homing missiles from a turret module, one missile per target, each swept only
 * against its own target. A slot number ties the parts together: target k, record k of a missile
 * object and burst group k belong to one missile. Launch fills the slots and sets bHoming and
 * flightTimer; Update flies the live records and, once the timer has run out, retires them and
 * empties the target list, which opens the way for the next Launch. Initialize has to follow Load,
 * since it finds the turret and keeps the burst values that later scaling starts from.
 */
#include "enemies/C_WeaponEnemyNebulus.h"

#include <algorithm>
#include <string>

#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_Cannon.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionQueries.h"
#include "weapons/C_WeaponBase.h"
#include "weapons/LauncherRecords.h"

namespace
{
constexpr const char* MISSILE_PREFAB = "Nebulus_Mesh.json";
constexpr const char* BURST_PREFAB = "EmitterGroupMachineGun.json";
const Vec3 MISSILE_GLOW(0.8f, 0.4f, 1.0f);
const Vec3 HIT_COLOUR(1.0f, 0.0f, 0.0f);
constexpr float LAUNCH_BACK = 2.0f;       // Units per step the missiles leave backwards
constexpr float LAUNCH_UP = 70.0f;        // and the first pair upwards
constexpr float LAUNCH_SIDE = 10.0f;      // and to either side
constexpr float LAUNCH_JITTER = 25.0f;    // Units per step of random spread per axis
constexpr float BURST_SHARE = 0.3f;       // Bursts at a level start, against the prefab's
constexpr float ALLY_BURST_GROWTH = 3.0f; // and again once allied, drawn at this scale factor
constexpr float GLOW_RISE_SECONDS = 2.5f; // The hostile glow's red rises by 1 over this long
constexpr float GLOW_RED_MAX = 2.0f;
constexpr float TIMER_FLOOR = -2.0f; // Seconds the timer runs on between salvos
// The steering force is given per 1/60 s step: the body already multiplies it by the frame's
// steps, so a force scaled by the frame's seconds as well would make a slow frame rate's
// missiles fly faster.
const Vec3 HOSTILE_GLOW_REST(0.0f, 0.5f, 0.5f);

ObjectManager* Objects() { return ObjectManager::Instance(); }

using launcher::Body;
using launcher::ComponentOf;
using launcher::Record;
using launcher::Retire;
} // namespace

// The keys come first because maxcount decides how many burst groups are made. With a null config
// the members keep their defaults, and without a LevelManager the method ends once the keys are
// read.
void C_WeaponEnemyNebulus::Load()
{
    if (!config.isNull())
    {
        ReadBoundedCount(*this, "maxcount", maxcount, 1, MAX_SLOTS);
        ReadFiniteKey(*this, "delay", delay);
        ReadFiniteKey(*this, "missileLifetime", missileLifetime);
        ReadFiniteKey(*this, "rechargeRate", rechargeRate);
        ReadFiniteKey(*this, "missileSpeed", missileSpeed);
        ReadString(config, "targettag", targettag);
        ReadFiniteKey(*this, "damage", damage);
        // This is also the salvo's running state: loaded as true, it makes Launch refuse until
        // Update finds flightTimer at or below zero and clears it.
        ReadBool(config, "bHoming", bHoming);
        ReadFiniteKey(*this, "maxDistance", maxDistance);
        ReadFiniteKey(*this, "available", available);
        ReadFiniteKey(*this, "bulletScale", bulletScale);
        ReadFiniteKey(*this, "bulletLength", bulletLength);
    }
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    for (int& missiles : missileObjects)
    {
        missiles = levels->InstantiatePrefab(MISSILE_PREFAB, "Nebulus_Mesh", DONT_SAVE_TAG, "");
        if (C_Mesh* mesh = ComponentOf<C_Mesh>(missiles)) mesh->mesh = "ring.obj";
        // Lets a time-dilation field slow the missiles; FlyMissile reads the factor from each
        // record's timeScale.
        if (C_TransformInstance* records = ComponentOf<C_TransformInstance>(missiles)) records->dilatable = true;
    }
    // Both lists go together: burstBases holds object indexes of the old groups, and Initialize
    // saves new values only when it finds the list empty.
    hitEffects.clear();
    burstBases.clear();
    for (int i = 0; i < maxcount; ++i)
        hitEffects.push_back(C_WeaponBase::InstantiateEffectGroup(BURST_PREFAB, "Lightning_Particle"));
}

void C_WeaponEnemyNebulus::Initialize()
{
    for (const int missiles : missileObjects)
    {
        if (C_Mesh* mesh = ComponentOf<C_Mesh>(missiles)) mesh->emissive = MISSILE_GLOW;
        if (C_TransformInstance* records = ComponentOf<C_TransformInstance>(missiles))
            for (InstanceTransform& record : records->instances)
                record.scale = Vec3(bulletScale, bulletScale, bulletLength);
    }
    const GameObject* self = Owner();
    // The turret is the first member of this object's group root, so the order of the group
    // matters. An index that is already set is kept.
    if (turretObject == -1 && self)
        if (const GameObject* root = Objects()->GetObject(self->groupRoot); root && !root->members.empty())
            turretObject = root->members.front();
    // The flag limits the warning to one even if Initialize runs again. Launch makes the same
    // Cannon test and refuses without it.
    if (!ComponentOf<C_Cannon>(turretObject) && !turretReported)
    {
        Console::Warning("WeaponEnemyNebulus : \"" + OwnerName(*this) +
                         "\" has no turret (Cannon) first in its group, stays idle");
        turretReported = true;
    }
    // Saved once, before the first scaling. Taking the values again on a later Initialize would
    // record bursts that are already scaled, and they would shrink each time.
    if (burstBases.empty())
        for (const std::vector<int>& group : hitEffects)
            for (const int member : group)
                if (const C_Particle* particle = ComponentOf<C_Particle>(member))
                    burstBases.push_back({member, particle->spawnCount, particle->positionOffset, particle->sizeOffset,
                                          particle->minScaleStart, particle->maxScaleStart, particle->minScaleEnd,
                                          particle->maxScaleEnd, particle->minVelocityStart, particle->maxVelocityStart,
                                          particle->minVelocityEnd, particle->maxVelocityEnd});
    ScaleBursts(1.0f, 0.0f, false);
}

// Puts back the values saved by Initialize, so that ScaleBursts applies its factors to the
// prefab's numbers. A field that ApplyScale changes needs a place here and in BurstBase, or its
// scaling would pile up from call to call.
void C_WeaponEnemyNebulus::Restore(C_Particle& particle, const BurstBase& base)
{
    particle.spawnCount = base.spawnCount;
    particle.positionOffset = base.positionOffset;
    particle.sizeOffset = base.sizeOffset;
    particle.minScaleStart = base.minScaleStart;
    particle.maxScaleStart = base.maxScaleStart;
    particle.minScaleEnd = base.minScaleEnd;
    particle.maxScaleEnd = base.maxScaleEnd;
    particle.minVelocityStart = base.minVelocityStart;
    particle.maxVelocityStart = base.maxVelocityStart;
    particle.minVelocityEnd = base.minVelocityEnd;
    particle.maxVelocityEnd = base.maxVelocityEnd;
}

// From the prefab's values: the level-start share, then growth (1 for none); a scaleFactor of
// 0 leaves the particle's own.
void C_WeaponEnemyNebulus::ScaleBursts(float growth, float scaleFactor, bool restart)
{
    for (const BurstBase& base : burstBases)
    {
        C_Particle* particle = ComponentOf<C_Particle>(base.member);
        GameObject* member = Objects()->GetObject(base.member);
        if (!particle || !member) continue;
        Restore(*particle, base);
        particle->ApplyScale(BURST_SHARE);
        if (growth != 1.0f) particle->ApplyScale(growth);
        if (scaleFactor > 0.0f) particle->scaleFactor = scaleFactor;
        // The member stays hidden until a hit plays its group.
        member->active = false;
        if (restart) member->InitializeComponents();
    }
}

void C_WeaponEnemyNebulus::ToggleAllyMode()
{
    // Allied for good: a second neutralisation keeps the launcher on the player's side.
    allyMode = true;
    // Scaling restarts from the saved values, so the factors applied are 0.3 and then 3, and a
    // second call gives the same result instead of another threefold growth.
    ScaleBursts(ALLY_BURST_GROWTH, ALLY_BURST_GROWTH, true);
}

void C_WeaponEnemyNebulus::PlayHitEffect(int slot, const Vec3& position, const Vec3& colour)
{
    // A slot without a burst group is passed over, so the hit shows no burst but still counts.
    if (slot < 0 || static_cast<size_t>(slot) >= hitEffects.size()) return;
    C_WeaponBase::PlayEffectGroup(hitEffects[static_cast<size_t>(slot)], position, &colour);
}

// The smallest of the three stores a slot needs, so that an index below it is valid in each. With
// maxcount 8, 4 records and 8 burst groups the answer is 4. A missing missile object gives 0, and
// then Launch finds no room for a target.
int C_WeaponEnemyNebulus::SlotCount() const
{
    const C_TransformInstance* records = ComponentOf<C_TransformInstance>(missileObjects[0]);
    const int recordCount = records ? static_cast<int>(records->instances.size()) : 0;
    return std::min({maxcount, recordCount, static_cast<int>(hitEffects.size())});
}

// Sends one missile per target: at the given object, or with -1 at those found by the search. It
// refuses while a salvo is running or without a turret. A false result can still leave bHoming
// set: when no target is in range, the next attempt has to wait until the timer has run out, just
// as after a real salvo.
bool C_WeaponEnemyNebulus::Launch(int target)
{
    if (bHoming || !ComponentOf<C_Cannon>(turretObject)) return false;
    bHoming = true;
    flightTimer = missileLifetime; // It runs even when no missile leaves
    const C_Transform* self = ComponentOf<C_Transform>(owner);
    const size_t cap = static_cast<size_t>(std::max(0, SlotCount()));
    if (target == -1 && self)
    {
        // While hostile, the player's ship is a target by name, whatever its tag. Once allied that
        // name is dropped, and the tag test stays as it was.
        const std::string name = allyMode ? std::string() : std::string(PLAYER_SHIP_OBJECT);
        ObjectManager* om = Objects();
        // Targets are taken in object order, not by distance: with room for 4 and 6 in range, the
        // 4 with the lowest indexes are chosen.
        for (int object = 0; object < om->ObjectCount() && salvoTargets.size() < cap; ++object)
        {
            const GameObject* o = om->GetObject(object);
            const C_Transform* at = ComponentOf<C_Transform>(object);
            if (!o || !at || !o->active) continue;
            if (o->tag.find(targettag) == std::string::npos && o->name != name) continue;
            if (Length(at->position - self->position) < maxDistance) salvoTargets.push_back(object);
        }
    }
    else if (target != -1 && salvoTargets.size() < cap) salvoTargets.push_back(target);
    if (salvoTargets.empty() || !self) return false;
    GameObject* missiles = Objects()->GetObject(missileObjects[0]);
    C_TransformInstance* records = ComponentOf<C_TransformInstance>(missileObjects[0]);
    if (!missiles || !records) return false;
    missiles->Activate();
    // The index k picks the target and the record alike. The list never outgrows SlotCount, so it
    // does not run past the records.
    for (int k = 0; k < static_cast<int>(salvoTargets.size()); ++k)
    {
        InstanceTransform* record = Record(missileObjects[0], k);
        InstanceBody* body = Body(missileObjects[0], k);
        if (!record || !body) continue;
        records->ActivateInstance(k);
        record->position = self->position;
        body->velocity = self->axisZ * -LAUNCH_BACK;
        records->UpdateInstanceMatrices(k);
        // Only the first two missiles get the upward kick, one to each side; from the third on
        // they leave with the backward push and the spread alone.
        if (k == 0) body->velocity += self->axisY * LAUNCH_UP - self->axisX * LAUNCH_SIDE;
        if (k == 1) body->velocity += self->axisY * LAUNCH_UP + self->axisX * LAUNCH_SIDE;
        // The spread runs along the world axes, not the launcher's. A draw of 0.75 gives 25 * 0.5
        // = 12.5 units per step. The draws go z, y, x; another order would hand the same random
        // numbers to other axes.
        body->velocity.z += LAUNCH_JITTER * (2.0f * GameRand01() - 1.0f);
        body->velocity.y += LAUNCH_JITTER * (2.0f * GameRand01() - 1.0f);
        body->velocity.x += LAUNCH_JITTER * (2.0f * GameRand01() - 1.0f);
    }
    return true;
}

// The order matters: missiles fly first, then an expired salvo is closed, then the dilation
// factors are reset, and the timer is lowered last. A salvo whose timer reaches zero in this frame
// is therefore closed in the next one.
void C_WeaponEnemyNebulus::Update(float dt)
{
    if (RunState::Paused()) return;
    const float timeScale = FrameTimer::TimeScale();
    float slowest = 1.0f;
    const int targets = static_cast<int>(salvoTargets.size());
    if (bHoming)
    {
        for (int m = 0; m < 2; ++m)
            for (int k = 0; k < targets; ++k)
            {
                // A retiring record plays its burst where it struck; it takes no further part.
                const InstanceTransform* record = Record(missileObjects[m], k);
                if (record && record->active && !record->pending) FlyMissile(m, k, dt, timeScale, slowest);
            }
        // Clearing the targets only after the records are retired keeps the slot count known for
        // the loop. It also gives Launch an empty list to fill.
        if (flightTimer <= 0.0f)
        {
            for (const int missiles : missileObjects)
                for (int k = 0; k < targets; ++k) Retire(missiles, k);
            bHoming = false;
            salvoTargets.clear();
        }
    }
    else TintTurret();
    // FlyMissile has used the factor by now. Resetting it makes a slowdown last one frame unless
    // it is set again, so a missile that leaves a field regains full speed.
    for (const int missiles : missileObjects)
        for (int k = 0; k < static_cast<int>(salvoTargets.size()); ++k)
            if (InstanceTransform* record = Record(missiles, k)) record->timeScale = 1.0f;
    const C_Cannon* cannon = ComponentOf<C_Cannon>(turretObject);
    if (!cannon)
    {
        flightTimer -= timeScale * dt * slowest;
        return;
    }
    // The timer slows with a dilated missile, so it keeps its range: at a factor of 0.5 a step of
    // 0.02 s costs 0.01 s. A turret that is not awake drops the timer to zero, which ends a
    // running salvo at the next Update.
    flightTimer = cannon->awake ? flightTimer - timeScale * dt * slowest : 0.0f;
    flightTimer = std::max(flightTimer, TIMER_FLOOR);
}

// Steers one missile for a frame and tests it for a hit on its own target. The caller must have
// checked that the record exists and is active, since it is dereferenced here without a test.
void C_WeaponEnemyNebulus::FlyMissile(int m, int k, float dt, float timeScale, float& slowest)
{
    const int missiles = missileObjects[m];
    InstanceTransform& record = *Record(missiles, k);
    InstanceBody* body = Body(missiles, k);
    if (!body) return;
    if (C_SoundInstance* voices = ComponentOf<C_SoundInstance>(missiles);
        voices && static_cast<size_t>(m) < voices->voices.size())
    {
        // The voice is chosen by missile object, not by slot, so missiles of one object share it
        // and the last one flown sets its position.
        voices->voices[static_cast<size_t>(m)].position = record.position;
        voices->voices[static_cast<size_t>(m)].pending = true;
    }
    if (record.timeScale != 1.0f) slowest = record.timeScale;
    const int target = salvoTargets[static_cast<size_t>(k)];
    C_Collider* collider = ComponentOf<C_Collider>(target);
    const C_Transform* aim = ComponentOf<C_Transform>(target);
    // A target that has lost its collider, body or transform can be neither hit nor followed. The
    // missile then pushes on along its own Z axis until the timer retires it.
    if (!collider || !ComponentOf<C_RigidBody>(target) || !aim)
    {
        record.axisZ.Normalize();
        body->force = record.axisZ * (missileSpeed * TICK_SECONDS * timeScale * record.timeScale);
        return;
    }
    // The test covers the whole path of the frame, so a fast missile cannot jump over a thin
    // target. Other objects on the way do not stop it.
    if (SweepAgainstObject(record.position, launcher::FrameSweep(*body, dt), 0.0f, target))
    {
        // Meant: origin hit point (C_WeaponBase.h).
        if (C_UnitVital* vital = ComponentOf<C_UnitVital>(target)) vital->TakeDamage(damage, Vec3());
        PlayHitEffect(k, record.position, HIT_COLOUR);
        record.timeScale = 1.0f;
        // Copied before the record is retired, so the contact gets the velocity of the strike
        // whatever retiring does to the body.
        const Vec3 velocity = body->velocity;
        Retire(missiles, k);
        // Meant: the contact sits under the target's own index with the missile's velocity as
        // its point: contact direction (C_WeaponBase.h), the shell facing the missile's flight.
        collider->AddContact(target, velocity, 0);
    }
    const Vec3 d = aim->position - record.position;
    const float length = Length(d);
    // Also keeps the division below from dividing by zero.
    if (length == 0.0f) return; // On its aim point: no force, angles kept
    record.rotation = DirectionToEuler(d);
    // Dividing by the length leaves a pure direction, so the pull is equally strong near and far.
    body->force = d / length * (missileSpeed * TICK_SECONDS * timeScale * record.timeScale);
}

// Runs only between salvos and shows the turret's state through its glow; in two of the states it
// also holds the timer.
void C_WeaponEnemyNebulus::TintTurret()
{
    const C_Cannon* cannon = ComponentOf<C_Cannon>(turretObject);
    if (!cannon) return;
    C_Mesh* mesh = ComponentOf<C_Mesh>(turretObject);
    switch (cannon->moduleState)
    {
    case MODULE_HOSTILE:
        if (mesh)
        {
            // The red climbs as the timer falls, also below zero. With a missileLifetime of 2 it
            // is 0.8 at timer 0 and 1.6 at the floor of -2; the clamp stops it at 2.
            const float red = std::clamp((missileLifetime - flightTimer) / GLOW_RISE_SECONDS, 0.0f, GLOW_RED_MAX);
            mesh->emissive = HOSTILE_GLOW_REST + Vec3(red, 0.0f, 0.0f);
        }
        break;
    case MODULE_CONVERTED:
        // Set to zero each idle frame, so the timer does not sink to its floor while the module is
        // converted.
        flightTimer = 0.0f;
        if (mesh) mesh->emissive = cannon->convertedColor * missileLifetime;
        break;
    case MODULE_NEUTRAL: flightTimer = 0.0f; break;
    }
}

// Writes the same keys that Load reads, whether or not they differ from the defaults. A new
// setting has to be added in both places to survive saving and loading.
Json::Value C_WeaponEnemyNebulus::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["maxcount"] = maxcount;
    out["delay"] = delay;
    out["missileLifetime"] = missileLifetime;
    out["rechargeRate"] = rechargeRate;
    out["missileSpeed"] = missileSpeed;
    out["targettag"] = targettag;
    out["damage"] = damage;
    out["bHoming"] = bHoming;
    out["maxDistance"] = maxDistance;
    out["available"] = available;
    out["bulletScale"] = bulletScale;
    out["bulletLength"] = bulletLength;
    return out;
}
