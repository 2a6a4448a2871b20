/*
 * Fires single balls out of a ring of reusable instance records and tests them against the
 * player's ship alone. Load derives the ring size from the fire rate and creates the records and
 * burst groups; Initialize then sizes the velocity and lifetime lists, where a slot number means
 * the same ball as in the records. Fire fills the next slot once the cooldown has run out, and
 * Update moves the balls, strikes the ship and counts that cooldown down.
 */
#include "enemies/C_WeaponBossMachineGun.h"

#include <algorithm>

#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr const char* BURST_PREFAB = "EmitterGroupMachineGun.json";
constexpr int SLOTS_PER_BURST = 10; // One burst group per ten ring slots
constexpr int SHIP_CONTACT = 0;     // Contact kind of a weapon strike
} // namespace

void C_WeaponBossMachineGun::Load()
{
    if (!config.isNull())
    {
        ReadColor(color);
        ReadFinite("velocity", velocity);
        ReadPositive("lifespan", lifespan);
        ReadFinite("damage", damage);
        ReadPositive("firerate", firerate);
    }
    fireInterval = firerate;
    ringSize = RingSize(firerate);
    projectileObject = MakeProjectileObject(ringSize, color, "WeaponTravel");
    if (C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject))
        records->dilatable = true;
    LoadIfSpawned(projectileObject);
    // The division rounds down: 45 slots give 4 burst groups, and fewer than 10 give none, in
    // which case PlayHitEffect returns early.
    hitEffectCount = ringSize / SLOTS_PER_BURST;
    hitEffects = InstantiateEffectGroups(BURST_PREFAB, "Lightning_Particle", hitEffectCount);
}

void C_WeaponBossMachineGun::Initialize()
{
    // ringSize comes from Load, so Load has to run first. Assigning also wipes the velocities and
    // lifetimes of an earlier run.
    projectileVelocities.assign(static_cast<size_t>(ringSize), Vec3());
    projectileLifetimes.assign(static_cast<size_t>(ringSize), 0.0f);
    HideRing(projectileObject, {}, hitEffects);
    if (OwnerObject() >= 0) CopyOwnerSides();
}

void C_WeaponBossMachineGun::Update(float dt)
{
    if (RunState::Paused()) return;
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* balls = om->GetObject(projectileObject);
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    // The cooldown is not counted down while the ball object is inactive; Fire switches it on with
    // the first shot.
    if (!balls || !balls->active || !records) return;
    const float timeScale = TimeScale();
    float cooldownFactor = 1.0f;
    // The shortest of the four lengths bounds the loop, so a list of another size is not read past
    // its end.
    const size_t slots = std::min({static_cast<size_t>(ringSize), records->instances.size(),
                                   projectileVelocities.size(), projectileLifetimes.size()});
    for (size_t i = 0; i < slots; ++i)
    {
        InstanceTransform& record = records->instances[i];
        if (!record.active) continue;
        const float factor = UpdateBall(record, i, dt, timeScale);
        // Meant: the last slowed ball of the pass sets the cooldown's factor, so one ball in a
        // time-dilation field slows the whole stream: the player's answer to it.
        if (factor != 1.0f) cooldownFactor = factor;
    }
    // With dt 0.02, time scale 1 and a ball slowed to 0.5, the cooldown drops by 0.01 instead of
    // 0.02.
    cooldown -= dt * timeScale * cooldownFactor;
}

float C_WeaponBossMachineGun::UpdateBall(InstanceTransform& record, size_t slot, float dt, float timeScale)
{
    const float factor = TakeTimeScale(record);
    // The same step drives movement and lifetime, so slowing a ball does not shorten its range: at
    // speed 1000 and lifespan 2 it covers 2000 units, in 2 s normally and in 4 s at factor 0.5.
    const float step = dt * timeScale * factor;
    const Vec3 displacement = projectileVelocities[slot] * step;
    record.position += displacement;
    record.scale.z = velocity * timeScale * STRETCH_PER_SPEED;
    const int ship = ObjectManager::Instance()->FindObjectIndex(PLAYER_SHIP_OBJECT);
    // The ball has already moved, so the sweep gets the end of the step together with the
    // displacement; testing the end point alone would let a fast ball jump across the ship.
    if (ship >= 0 && SweepAgainstObject(record.position, displacement, projectileWidth, ship)) HitShip(record, ship);
    projectileLifetimes[slot] -= step;
    if (projectileLifetimes[slot] < 0.0f) record.active = false;
    return factor;
}

void C_WeaponBossMachineGun::HitShip(InstanceTransform& record, int ship)
{
    ObjectManager* om = ObjectManager::Instance();
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(ship);
    const C_Transform* shipTransform = om->GetComponentOf<C_Transform>(ship);
    if (vital)
    {
        // Meant: the contact's "point" is the vector from the ball to the ship: contact
        // direction (C_WeaponBase.h).
        if (C_Collider* collider = om->GetComponentOf<C_Collider>(ship); collider && shipTransform)
            collider->AddContact(owner, shipTransform->position - record.position, SHIP_CONTACT);
        // Meant: origin hit point (C_WeaponBase.h).
        vital->TakeDamage(damage, Vec3());
    }
    // The burst and the removal happen even when the ship has no C_UnitVital. Deactivating the
    // record keeps the ball from striking again in the next update.
    PlayHitEffect(record.position);
    record.active = false;
}

bool C_WeaponBossMachineGun::Fire()
{
    if (cooldown > 0.0f) return false;
    ObjectManager* om = ObjectManager::Instance();
    GameObject* balls = om->GetObject(projectileObject);
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    // An index left outside the ring starts again at slot 0.
    const int r = ringIndex < ringSize ? ringIndex : 0;
    const size_t slot = static_cast<size_t>(r);
    // This test comes before anything is changed, so a refused shot uses up neither a slot nor the
    // cooldown.
    if (!balls || !records || !weapon || slot >= records->instances.size() || slot >= projectileVelocities.size())
        return false;
    balls->active = true;
    // The slot is taken over whether or not its old ball is still flying, so the ring has to be
    // large enough for the balls in the air at once.
    records->ActivateInstance(r);
    InstanceTransform& record = records->instances[slot];
    record.position = weapon->position + muzzleOffset;
    record.rotation = DirectionToEuler(weapon->axisZ);
    record.scale = Vec3(projectileWidth, projectileWidth, velocity);
    // The muzzle velocity points along the weapon's forward axis in units per second; the
    // carrier's velocity is per tick and is multiplied up to match before it is added.
    projectileVelocities[slot] = EulerToMatrix(record.rotation).TransformDirection(Vec3(0.0f, 0.0f, velocity)) +
                                 OwnerVelocity() * TICKS_PER_SECOND;
    projectileLifetimes[slot] = lifespan;
    // In a ring of 30, slot 29 is followed by slot 0.
    ringIndex = r + 1 < ringSize ? r + 1 : 0;
    // The interval is assigned and not added, so time spent below zero is not saved up for a
    // faster next shot.
    cooldown = fireInterval;
    return true;
}

void C_WeaponBossMachineGun::SetMuzzleOffset(float x, float y)
{
    const C_Transform* weapon = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    // The offset is fixed in world space from the weapon's axes at this moment, so it has to be
    // set again after the weapon turns. y runs along the forward axis, not upwards; without a
    // transform the old offset stays.
    if (weapon) muzzleOffset = weapon->axisX * x + weapon->axisZ * y;
}

void C_WeaponBossMachineGun::DeactivateProjectiles()
{
    // Velocities and lifetimes keep their values, which does no harm: Update skips inactive
    // records and Fire writes both anew.
    if (C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject))
        for (InstanceTransform& record : records->instances) record.active = false;
}

void C_WeaponBossMachineGun::PlayHitEffect(const Vec3& position)
{
    // Without burst groups a hit shows none.
    if (hitEffectCount <= 0 || hitEffects.empty()) return;
    // The groups are used in turn, with three of them 0, 1, 2 and 0 again, so a fourth hit takes
    // over the first burst even if it is still playing.
    const size_t cursor = static_cast<size_t>(hitEffectCursor) < hitEffects.size() ? hitEffectCursor : 0;
    PlayEffectGroup(hitEffects[cursor], position, nullptr);
    hitEffectCursor = static_cast<int>(cursor) + 1 < hitEffectCount ? static_cast<int>(cursor) + 1 : 0;
}

Json::Value C_WeaponBossMachineGun::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["velocity"] = velocity;
    out["lifespan"] = lifespan;
    out["firerate"] = firerate;
    return out;
}
