/*
 * Carries each shot through flight, a stationary pull and a shrink, all on one ring of slots. The
 * record, velocity, two timers, light and particle group of a shot share the same slot index. Load
 * settles the ring size and creates the objects, so it has to run before Initialize, which sizes
 * the per-slot arrays from it. Each unpaused Update may fire into the next slot and then steps all
 * of them: StepSlot reads the signs of the two timers to choose Fly or Pull, and RunTimers moves
 * the slot on to its next phase.
 */
#include "weapons/C_WeaponSingularityGun.h"

#include <algorithm>

#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr const char* SINGULARITY_PREFAB = "EmitterGroupSingularity.json";
constexpr float LIGHT_C1 = 0.005f;        // Linear falloff of the black slot lights
constexpr float GROWTH_SHARE = 0.125f;    // Share of the way to MagnetSize grown per frame
constexpr float SHRINK_SHARE = 0.2f;      // Share of the size lost per frame at the end
constexpr float FREE_SIZE = 0.1f;         // Below this x scale the slot is free again
constexpr float BOSS_DAMAGE_SHARE = 0.1f; // Bosses take a tenth in the core
constexpr float SHOOT_SPEED = 3.0f;       // Speed of the weapon model's "Shoot" animation
const Vec3 BLACK;

ObjectManager& Objects() { return *ObjectManager::Instance(); }

// A null pointer is accepted and counts as not live, so callers can pass a lookup result straight
// in.
bool IsLive(const GameObject* o) { return o && o->active && !o->pendingDestroy; }

// The records of an object that a pull or a strike may test: bounded by every list.
size_t InstanceReach(const C_TransformInstance& records, const C_ColliderInstance& colliders,
                     const C_RigidBodyInstance& bodies)
{
    // The smallest list wins, so one index is valid in all of them: 8 records, 8 colliders, 6
    // bodies and a maxcount of 10 give 6. A negative maxcount is raised to 0 before the cast,
    // because as a size_t it would become a huge number and drop out of the minimum.
    return std::min({records.instances.size(), colliders.instanceColliders.size(), bodies.bodies.size(),
                     static_cast<size_t>(std::max(records.maxcount, 0))});
}
} // namespace

void C_WeaponSingularityGun::Load()
{
    // Without a config the member defaults stay in force, and the ring below is sized from them.
    if (!config.isNull())
    {
        ReadFinite("damage", damage);
        ReadPositive("firerate", firerate);
        ReadFinite("secondarylifespan", secondarylifespan);
        ReadFinite("MagnetRadius", MagnetRadius);
        ReadFinite("MagnetForce", MagnetForce);
        ReadFinite("MagnetSize", MagnetSize);
        ReadBaseKeys();
    }
    // This has to follow the reads above, since both lifetimes and the firing interval decide how
    // many shots can overlap. With secondarylifespan 3, firerate 1 and a lifespan of 2, the shots
    // span 5 seconds and the formula in the header gives 6 slots.
    ringSize = RingSizeOf("secondarylifespan + lifespan", secondarylifespan + lifespan, firerate);
    projectileObject = MakeProjectileObject(ringSize, BLACK, "Trigger");
    if (C_Mesh* mesh = Objects().GetComponentOf<C_Mesh>(projectileObject)) mesh->diffuse = BLACK;
    LoadIfSpawned(projectileObject);
    slotLights = MakeSlotLights(ringSize, BLACK, "Laser");
    for (const int light : slotLights)
        if (C_LightPoint* point = Objects().GetComponentOf<C_LightPoint>(light)) point->c1 = LIGHT_C1;
    effectGroups = InstantiateEffectGroups(SINGULARITY_PREFAB, "Singularity_Particle", ringSize);
}

void C_WeaponSingularityGun::Initialize()
{
    // Zeroed timers do not start anything: StepSlot leaves a slot alone until Fire has activated
    // its record, and Fire sets both timers itself.
    projectileVelocities.assign(static_cast<size_t>(ringSize), Vec3());
    projectileLifetimes.assign(static_cast<size_t>(ringSize), 0.0f);
    singularityLifetimes.assign(static_cast<size_t>(ringSize), 0.0f);
    HideRing(projectileObject, slotLights, effectGroups);
    CopyOwnerSides();
}

// Firing comes before the slot loop, so a new shot already moves in the frame of its press. The
// cooldown is lowered last and in scaled time, so that frame counts towards it too: with firerate
// 1, a time scale of 1 and 60 frames per second, it takes about 60 frames to run out.
void C_WeaponSingularityGun::Update(float dt)
{
    if (RunState::Paused()) return;
    if (SecondaryFireGateOpen()) Fire();
    const float timeScale = TimeScale();
    for (int slot = 0; slot < ringSize; ++slot) StepSlot(slot, dt, timeScale);
    cooldown -= dt * timeScale;
}

// The phase is chosen before RunTimers changes the timers, so a flight that ends in this frame
// starts to pull in the next one. The size checks cover a record list or timer array shorter than
// the ring; such a slot is skipped.
void C_WeaponSingularityGun::StepSlot(int slot, float dt, float timeScale)
{
    C_TransformInstance* records = Objects().GetComponentOf<C_TransformInstance>(projectileObject);
    const size_t i = static_cast<size_t>(slot);
    if (!records || i >= records->instances.size() || i >= projectileLifetimes.size()) return;
    InstanceTransform& shot = records->instances[i];
    if (!shot.active) return;
    // A flight timer of exactly 0 still flies. Once both timers are negative neither branch runs,
    // and only the shrink in RunTimers still acts on the slot.
    if (projectileLifetimes[i] >= 0.0f) Fly(slot, shot, dt, timeScale);
    else if (singularityLifetimes[i] >= 0.0f) Pull(slot, shot, dt);
    RunTimers(slot, shot, dt, timeScale);
}

void C_WeaponSingularityGun::Fly(int slot, InstanceTransform& shot, float dt, float timeScale)
{
    ObjectManager& om = Objects();
    C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(projectileObject);
    FlySlot(records, slot, projectileVelocities, slotLights, dt * timeScale);
    if (C_SoundInstance* voices = om.GetComponentOf<C_SoundInstance>(projectileObject))
        voices->RequestVoice(slot, shot.position);
    // The scan below runs after FlySlot, so it tests the position the shot has reached in this
    // frame.
    const Vec3 velocity = projectileVelocities[static_cast<size_t>(slot)];
    const int count = om.ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        // A strike only ends the flight: nothing else happens, so the first one decides.
        if (!Touches(object, shot.position, velocity * dt * timeScale, velocity * dt)) continue;
        // Any negative value ends the flight. RunTimers follows in the same frame, sees it, places
        // the particle group at the point of impact and begins to count singularity time.
        projectileLifetimes[static_cast<size_t>(slot)] = -1.0f;
        return;
    }
}

// The flight's hit scan for one object: its body first; its instances only when it also
// has a body of the target side that the sweep missed. Shields do not stop the shot.
bool C_WeaponSingularityGun::Touches(int object, const Vec3& point, const Vec3& objectStep,
                                     const Vec3& instanceStep) const
{
    ObjectManager& om = Objects();
    const GameObject* o = om.GetObject(object);
    // The object needs its own collider and body even when only its instances could be hit, so a
    // purely instanced object does not stop a shot here, although Pull does act on one.
    if (!IsLive(o) || !o->HasComponent(CT_Collider) || !o->HasComponent(CT_RigidBody)) return false;
    const C_Collider* collider = om.GetComponentOf<C_Collider>(object);
    if (!collider || collider->disabled || !InTargetKinds(targetKinds, collider->weaponOwner)) return false;
    if (SweepAgainstObject(point, objectStep, 0.0f, object)) return true;
    const C_ColliderInstance* colliders = om.GetComponentOf<C_ColliderInstance>(object);
    const C_RigidBodyInstance* bodies = om.GetComponentOf<C_RigidBodyInstance>(object);
    const C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(object);
    if (!colliders || !bodies || !records || colliders->disabled || !InTargetKinds(targetKinds, colliders->weaponOwner))
        return false;
    const size_t reach = InstanceReach(*records, *colliders, *bodies);
    for (size_t j = 0; j < reach; ++j)
    {
        if (records->IsInstanceFree(static_cast<int>(j))) continue;
        if (SweepAgainstInstance(point, instanceStep, colliders->instanceColliders[j], bodies->bodies[j].velocity,
                                 0.0f))
            return true;
    }
    return false;
}

// The scale closes an eighth of the remaining gap each frame, so it nears MagnetSize without
// passing it: from 50 towards 250 it goes to 75, then to 96.875. This is only the visible size.
// The overlap tests use MagnetRadius and MagnetSize directly, so pull and core have their full
// reach from the first frame.
void C_WeaponSingularityGun::Pull(int slot, InstanceTransform& shot, float dt)
{
    // Per frame, not per second: the swell is part of the look.
    shot.scale += (Vec3(MagnetSize, MagnetSize, MagnetSize) - shot.scale) * GROWTH_SHARE;
    const Vec3 step = projectileVelocities[static_cast<size_t>(slot)] * dt;
    ObjectManager& om = Objects();
    const int count = om.ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        const GameObject* o = om.GetObject(object);
        if (!IsLive(o)) continue;
        // An object with its own collider and body goes to PullBody alone, and any instances it
        // also has are not pulled. Only objects lacking that pair are tried as instanced ones.
        if (o->HasComponent(CT_Collider) && o->HasComponent(CT_RigidBody)) PullBody(object, shot.position, step);
        else if (o->HasComponent(CT_ColliderInstance) && o->HasComponent(CT_RigidBodyInstance))
            PullInstances(object, shot.position, step);
    }
}

// Pull has already checked that the object is live, and this method relies on that when it reads
// the object's components further down without another null check.
void C_WeaponSingularityGun::PullBody(int object, const Vec3& centre, const Vec3& step)
{
    ObjectManager& om = Objects();
    const C_Collider* collider = om.GetComponentOf<C_Collider>(object);
    if (!collider || collider->disabled || !InTargetKinds(targetKinds, collider->weaponOwner)) return;
    // A held shield blocks the pull as well as the damage, because both come after this return.
    if (ShieldHolds(object)) return;
    if (!SphereOverlapsObject(centre, MagnetRadius, step, object)) return;
    const C_Transform* transform = om.GetComponentOf<C_Transform>(object);
    // Despite its name this vector points outward, from the centre to the body. It is normalized
    // before use, so the force has the same strength at any distance within the radius, and
    // singularities that overlap add their forces together. A body without a transform is treated
    // as standing at the world origin.
    Vec3 towards = (transform ? transform->position : Vec3()) - centre;
    // opposingForce is subtracted from the body's push: adding the outward direction pulls it in.
    if (C_RigidBody* body = om.GetComponentOf<C_RigidBody>(object))
        body->opposingForce += towards.Normalize() * MagnetForce;
    // The core is tested only after the wider radius has passed, so a MagnetSize larger than
    // MagnetRadius would not let damage reach beyond the pull.
    if (!SphereOverlapsObject(centre, MagnetSize, step, object)) return;
    C_UnitVital* vital = om.GetComponentOf<C_UnitVital>(object);
    if (!vital) return;
    // A boss takes a tenth: with damage 10 it loses 1 per frame, other units 10. Neither dt nor
    // the time scale enters, so the loss per second follows the frame rate.
    const GameObject* o = om.GetObject(object);
    const bool boss = o->HasComponent(CT_LaserBoss) || o->HasComponent(CT_ShootingBoss);
    // Meant: every frame in the core is a hit ("damage" is a rate per 1/60 s in it), with
    // the origin hit point (C_WeaponBase.h).
    vital->TakeDamage(boss ? damage * BOSS_DAMAGE_SHARE : damage, Vec3());
}

// The instanced counterpart of PullBody. It makes no shield check and deals no damage: an instance
// that touches the core is retired at once.
void C_WeaponSingularityGun::PullInstances(int object, const Vec3& centre, const Vec3& step)
{
    ObjectManager& om = Objects();
    const C_ColliderInstance* colliders = om.GetComponentOf<C_ColliderInstance>(object);
    C_RigidBodyInstance* bodies = om.GetComponentOf<C_RigidBodyInstance>(object);
    C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(object);
    if (!colliders || !bodies || !records || colliders->disabled || !InTargetKinds(targetKinds, colliders->weaponOwner))
        return;
    const size_t reach = InstanceReach(*records, *colliders, *bodies);
    for (size_t j = 0; j < reach; ++j)
    {
        InstanceTransform& record = records->instances[j];
        // Records that are inactive or still pending are passed over, so they gather no force and
        // are not retired a second time.
        if (!record.active || record.pending) continue;
        InstanceBody& body = bodies->bodies[j];
        const InstanceCollider& shape = colliders->instanceColliders[j];
        if (!SphereOverlapsInstance(centre, MagnetRadius, step, shape, body.velocity)) continue;
        Vec3 towards = record.position - centre;
        body.opposingForce += towards.Normalize() * MagnetForce;
        if (SphereOverlapsInstance(centre, MagnetSize, step, shape, body.velocity))
            records->DeactivateInstance(static_cast<int>(j));
    }
}

// Runs the two timers one after the other: the early return keeps the singularity time untouched
// for as long as the flight lasts. The flight timer goes on falling afterwards, which is harmless
// to the phase choice because only its sign is read.
void C_WeaponSingularityGun::RunTimers(int slot, InstanceTransform& shot, float dt, float timeScale)
{
    const size_t i = static_cast<size_t>(slot);
    projectileLifetimes[i] -= dt * timeScale;
    if (projectileLifetimes[i] >= 0.0f) return;
    const std::vector<int>& group = effectGroups[i];
    ObjectManager& om = Objects();
    for (const int member : group)
    {
        // Position and activation are repeated every frame after the flight, so the group needs no
        // separate start step when the phase changes.
        if (C_Transform* transform = om.GetComponentOf<C_Transform>(member)) transform->position = shot.position;
        SetObjectActive(member, true);
    }
    singularityLifetimes[i] -= dt * timeScale;
    if (singularityLifetimes[i] >= 0.0f) return;
    // From the next frame on Pull no longer runs for this slot, so nothing grows against the
    // shrink. It goes by frames, not seconds: 250 becomes 200, 160, 128 and so on, and falls below
    // 0.1 after 36 frames.
    shot.scale -= shot.scale * SHRINK_SHARE;
    // Testing x is enough because Fire and Pull set the scale equal on all three axes. The light
    // stays on through pull and shrink and goes out here together with the record.
    if (shot.scale.x < FREE_SIZE)
    {
        shot.active = false;
        SetSlotLight(slotLights, slot, false);
    }
    // Meant: while it shrinks the group is shown and hidden again in the same frame, so its
    // emitters restart empty and the field fades without a last burst of particles.
    for (const int member : group)
    {
        if (C_Particle* particle = om.GetComponentOf<C_Particle>(member)) particle->Initialize();
        SetObjectActive(member, false);
    }
}

// Returns false when nothing was launched. The checks on owner, records and arrays come before
// PayFireCost, so a shot that could not be placed is not charged; the cooldown is tested only
// after the payment.
bool C_WeaponSingularityGun::Fire()
{
    ObjectManager& om = Objects();
    const C_Transform* weapon = om.GetComponentOf<C_Transform>(owner);
    C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(projectileObject);
    // An index outside the ring falls back to slot 0.
    const int s = ringIndex < ringSize ? ringIndex : 0;
    const size_t i = static_cast<size_t>(s);
    if (OwnerObject() < 0 || !weapon || !records || i >= records->instances.size() || i >= projectileLifetimes.size())
        return false;
    if (!PayFireCost()) return false;
    // Meant: paid press (C_WeaponBase.h).
    if (cooldown > 0.0f) return false;
    if (GameObject* shotObject = om.GetObject(projectileObject)) shotObject->Activate();
    records->ActivateInstance(s);
    InstanceTransform& shot = records->instances[i];
    shot.position = weapon->position;
    shot.rotation = DirectionToEuler(weapon->axisZ);
    // Resets the size the slot's last shot shrank to, which would otherwise carry over and leave
    // the new sphere almost invisible.
    shot.scale = Vec3(shotScale, shotScale, shotScale);
    // Meant: stored owner velocity (C_WeaponBase.h).
    projectileVelocities[i] =
        EulerToMatrix(shot.rotation).TransformDirection(Vec3(0.0f, 0.0f, velocity)) + OwnerVelocity();
    // Both timers are set at launch, but the second stands still until the first has gone
    // negative.
    projectileLifetimes[i] = lifespan;
    singularityLifetimes[i] = secondarylifespan;
    if (i < slotLights.size())
        if (GameObject* light = om.GetObject(slotLights[i])) light->Activate();
    // Slots are taken strictly in turn: in a ring of 6, slot 5 is followed by slot 0. No check is
    // made that the next slot is free, so the ring size has to cover the shots that overlap.
    ringIndex = s + 1 < ringSize ? s + 1 : 0;
    cooldown = firerate;
    if (C_Mesh* mesh = om.GetComponentOf<C_Mesh>(owner)) mesh->PlayAnimation("Shoot", SHOOT_SPEED, true, false);
    if (C_Sound* sound = om.GetComponentOf<C_Sound>(owner))
    {
        sound->audioName = "Singularity";
        sound->playedOnce = false;
        sound->play = true;
    }
    return true;
}

// The onlyChanged flag has no effect: the full set is written on each call. The key strings must
// match those in Load, or a saved value would not be read back.
Json::Value C_WeaponSingularityGun::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out = BaseKeys();
    out["firerate"] = firerate;
    out["secondarylifespan"] = secondarylifespan;
    out["MagnetRadius"] = MagnetRadius;
    out["MagnetForce"] = MagnetForce;
    out["MagnetSize"] = MagnetSize;
    return out;
}
