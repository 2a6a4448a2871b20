/*
 * Runs a ring of slow-fused shots whose end, by strike or by time, is an area blast instead of a
 * direct hit. Update hands StepRing two callbacks: Fire fills the slot at ringIndex, and
 * UpdateSlot flies a slot, tests it and passes it to Detonate. Explode then walks the object list
 * and sends whole bodies to BlastObject and swarms to BlastInstances. One slot number indexes the
 * shot's record, velocity, lifetime, light and blast group, so Load has to size them all from the
 * same ringSize before Initialize starts the ring.
 */
#include "weapons/C_WeaponShockWaveGun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr const char* BLAST_PREFAB = "EmitterGroupShockWave.json";
constexpr const char* IMPACT_PREFAB = "EmitterGroupShockFeed.json";
constexpr float FLASH_AHEAD = 200.0f;     // Units the flash sits ahead of the weapon
constexpr float EDGE_DAMAGE_SHARE = 0.5f; // Damage beyond the kill sphere
constexpr int EXPLOSION_VARIATIONS = 2;   // "ShockwaveExplosion" and "ShockwaveExplosion1"
// The flash is white, while the shots and their lights take the gun's colour.
const Vec3 WHITE(1.0f, 1.0f, 1.0f);
} // namespace

void C_WeaponShockWaveGun::Load()
{
    ReadGunKeys(color, firerate);
    if (!config.isNull())
    {
        ReadFinite("pushforce", pushforce);
        ReadFinite("killzone", killzone);
        ReadFinite("pushradius", pushradius);
    }
    // Needs the firerate read above. With a lifespan of 2 and a firerate of 0.25 the ring has 9
    // slots, so a slot comes round again after 2.25 seconds, when its last shot's fuse has already
    // ended.
    ringSize = RingSize(firerate);
    projectileObject = MakeProjectileObject(ringSize, color, "MagnetBullet");
    LoadIfSpawned(projectileObject);
    flashObject = MakeFlashObject(WHITE);
    flashScale = Vec3(flashSize, flashSize, flashSize);
    slotLights = MakeSlotLights(ringSize, color, "Laser");
    // Emptied first so that group i still belongs to slot i if Load runs again.
    blastEffects.clear();
    for (int i = 0; i < ringSize; ++i)
        blastEffects.push_back(InstantiateEffectGroup(BLAST_PREFAB, "ShockWave_Particle"));
    impactEffects.clear();
    for (int i = 0; i < IMPACT_GROUPS; ++i)
        impactEffects.push_back(InstantiateEffectGroup(IMPACT_PREFAB, "ShockWave_FeedBack"));
}

void C_WeaponShockWaveGun::Initialize()
{
    // Impact groups belong to no slot, so they are hidden by a call of their own, with no ring
    // object and no slot lights; the blast groups go through StartRing.
    HideRing(-1, {}, impactEffects);
    StartRing(*this, blastEffects);
}

void C_WeaponShockWaveGun::Update(float dt)
{
    StepRing(
        dt, ringSize, cooldown, [this] { Fire(); },
        [this](int slot, float step, float timeScale) { UpdateSlot(slot, step, timeScale); });
}

void C_WeaponShockWaveGun::UpdateSlot(int slot, float dt, float timeScale)
{
    const FlownSlot flown = FlyRingSlot(*this, slot, dt, timeScale, true);
    if (!flown.record) return;
    HitScanStep step;
    step.point = flown.record->position;
    step.objectStep = flown.velocity * dt; // Meant: unscaled sweep, both parts (C_WeaponBase.h)
    step.instanceStep = step.objectStep;
    bool struck = false;
    HitScan(step, [&](const Strike&) {
        if (struck) return; // Only the first strike detonates
        struck = true;
        GainEnergy();
        Detonate(dt, slot);
    });
    // Meant: the fuse still runs after a strike, so both in one frame detonate twice; that
    // takes a strike in the very frame the fuse ends, and the gun's damage allows for it.
    if (RunDownLifetime(*this, slot, dt * timeScale)) Detonate(dt, slot);
}

void C_WeaponShockWaveGun::Detonate(float dt, int slot)
{
    // The blast reads its centre and velocity from the slot, so the slot may be retired only
    // afterwards.
    Explode(dt, slot);
    RetireRingSlot(*this, slot);
}

bool C_WeaponShockWaveGun::Fire()
{
    if (cooldown > 0.0f) return false;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    // An index at or past the ring's end falls back to slot 0. A negative one turns into a huge
    // size_t below and is refused by the size tests.
    const int r = ringIndex < ringSize ? ringIndex : 0;
    const size_t i = static_cast<size_t>(r);
    // Every refusal comes before the first change, so a failed shot costs no cooldown, gains no
    // energy and leaves ringIndex where it was.
    if (OwnerObject() < 0 || !weapon || !records || i >= records->instances.size() || i >= projectileVelocities.size())
        return false;
    GainEnergy();
    records->ActivateInstance(r);
    InstanceTransform& record = records->instances[i];
    record.position = weapon->position;
    record.rotation = DirectionToEuler(weapon->axisZ);
    // The length follows the speed: a faster shot is drawn as a longer streak.
    record.scale = Vec3(projectileWidth, projectileWidth, velocity);
    // Meant: stored owner velocity (C_WeaponBase.h).
    projectileVelocities[i] =
        EulerToMatrix(record.rotation).TransformDirection(Vec3(0.0f, 0.0f, velocity)) + OwnerVelocity();
    projectileLifetimes[i] = lifespan;
    SetObjectActive(flashObject, true);
    if (C_Transform* flash = om->GetComponentOf<C_Transform>(flashObject)) flash->scale = flashScale;
    SetSlotLight(slotLights, r, true);
    ringIndex = r + 1 < ringSize ? r + 1 : 0;
    cooldown = firerate;
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
    {
        sound->audioName = "ShockWave";
        // The explosion request sets diffVari to true on this same C_Sound, so each shot has to
        // switch it off again.
        sound->diffVari = false;
        sound->playedOnce = false;
        sound->play = true;
    }
    return true;
}

void C_WeaponShockWaveGun::Explode(float dt, int slot)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    const size_t i = static_cast<size_t>(slot);
    if (!records || i >= records->instances.size() || i >= projectileVelocities.size()) return;
    const Vec3 centre = records->instances[i].position;
    const Vec3 step = projectileVelocities[i] * dt;
    PlayBlastEffect(slot, centre);
    // Read once: ids at or above this count are not visited, even if the list grows during the
    // blast.
    const int count = om->ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || !o->active || o->pendingDestroy) continue;
        // An object that carries both pairs of components is blasted as a whole body only.
        if (o->HasComponent(CT_Collider) && o->HasComponent(CT_RigidBody)) BlastObject(object, centre, step);
        else if (o->HasComponent(CT_ColliderInstance) && o->HasComponent(CT_RigidBodyInstance))
            BlastInstances(object, centre, step);
    }
    RequestExplosionSound();
}

void C_WeaponShockWaveGun::BlastObject(int object, const Vec3& centre, const Vec3& step)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(object);
    // Meant: the blast tests no invulnerable shield; only the shots pass over them, so the
    // shock wave is the one weapon that pushes a shielded body around.
    if (!collider || collider->disabled || !InTargetKinds(targetKinds, collider->weaponOwner)) return;
    if (!SphereOverlapsObject(centre, pushradius, step, object)) return;
    const C_Transform* transform = om->GetComponentOf<C_Transform>(object);
    const Vec3 at = transform ? transform->position : Vec3();
    // A body without C_UnitVital is still pushed, but takes no damage and shows no impact burst.
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(object))
    {
        // Reached only inside the push sphere, so a killzone larger than pushradius adds nothing.
        // With damage 10 a unit takes 10 inside the kill sphere and 5 outside it.
        const bool full = SphereOverlapsObject(centre, killzone, step, object);
        PlayImpactEffect(at);
        // Meant: origin hit point (C_WeaponBase.h).
        vital->TakeDamage(full ? damage : damage * EDGE_DAMAGE_SHARE, Vec3());
    }
    Vec3 away = at - centre;
    const float share = PushShare(Length(away));
    if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object))
        body->opposingForce -= away.Normalize() * pushforce * share;
}

void C_WeaponShockWaveGun::BlastInstances(int object, const Vec3& centre, const Vec3& step)
{
    ObjectManager* om = ObjectManager::Instance();
    C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(object);
    C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(object);
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(object);
    if (!colliders || !bodies || !records || colliders->disabled || !InTargetKinds(targetKinds, colliders->weaponOwner))
        return;
    // The shortest list sets the limit, since index j is used in all three; a negative maxcount
    // counts as 0 and skips the swarm.
    const size_t count = std::min({records->instances.size(), colliders->instanceColliders.size(),
                                   bodies->bodies.size(), static_cast<size_t>(std::max(records->maxcount, 0))});
    for (size_t j = 0; j < count; ++j)
    {
        const InstanceTransform& record = records->instances[j];
        // A member already retiring is passed over, so a second blast neither bursts on it nor
        // pushes it again.
        if (!record.active || record.pending) continue;
        InstanceBody& body = bodies->bodies[j];
        if (!SphereOverlapsInstance(centre, pushradius, step, colliders->instanceColliders[j], body.velocity)) continue;
        const Vec3 at = record.position;
        PlayImpactEffect(at);
        // Members have no damage step: any reach of the push sphere retires them, whatever the
        // killzone. The push below still goes to the retiring member's body.
        records->DeactivateInstance(static_cast<int>(j));
        const Vec3 away = at - centre;
        const float length = Length(away);
        // A member exactly on the blast point keeps a zero direction and gets no push, which
        // avoids a division by zero.
        const Vec3 direction = length > 0.0f ? away / length : away;
        body.opposingForce -= direction * pushforce * PushShare(length);
    }
}

// Meant: beyond the radius the push grows again with the distance: only a body whose
// collider reaches into the sphere is blasted, so a large one centred outside lurches harder.
float C_WeaponShockWaveGun::PushShare(float distance) const
{
    // With pushradius 3000 the share is 1 at the centre, 0.5 at 1500, 0 at 3000 and 0.5 again at
    // 4500; a pushforce of 30 thus gives 15 at 1500. A zero radius gives no push instead of
    // dividing by zero.
    return pushradius != 0.0f ? std::fabs(distance - pushradius) / pushradius : 0.0f;
}

void C_WeaponShockWaveGun::RequestExplosionSound()
{
    C_Sound* sound = ObjectManager::Instance()->GetComponentOf<C_Sound>(owner);
    if (!sound) return;
    // The shot and the explosion share the owner's one C_Sound, so a blast cuts off whatever it is
    // playing.
    sound->Stop();
    sound->audioName = "ShockwaveExplosion";
    sound->diffVari = true;
    sound->numOfVari = EXPLOSION_VARIATIONS;
    sound->playedOnce = false;
    sound->play = true;
}

void C_WeaponShockWaveGun::PlayBlastEffect(int slot, const Vec3& position)
{
    if (slot >= 0 && static_cast<size_t>(slot) < blastEffects.size())
        PlayEffectGroup(blastEffects[static_cast<size_t>(slot)], position, nullptr);
}

void C_WeaponShockWaveGun::PlayImpactEffect(const Vec3& position)
{
    // The cursor is shared but the groups are each gun's own, so a gun may start at any group. The
    // eleventh impact of one blast takes the first one's group again.
    if (impactEffectCursor < 0 || impactEffectCursor >= IMPACT_GROUPS) impactEffectCursor = 0;
    if (static_cast<size_t>(impactEffectCursor) < impactEffects.size())
        PlayEffectGroup(impactEffects[static_cast<size_t>(impactEffectCursor)], position, nullptr);
    // Moves on even when the group was missing, so one gap does not hold up the turn.
    impactEffectCursor = impactEffectCursor + 1 < IMPACT_GROUPS ? impactEffectCursor + 1 : 0;
}

void C_WeaponShockWaveGun::LateUpdate(float dt)
{
    // At the default values a flash of 40 shrinks by 200 a second and is gone after 0.2 seconds of
    // scaled time, unless a new shot resets it.
    ShrinkFlash(flashObject, owner, flashShrink * dt * TimeScale(), 0.0f, FLASH_AHEAD);
}

Json::Value C_WeaponShockWaveGun::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    // Writes its keys whether or not they changed, under the names Load reads.
    Json::Value out = BaseKeys();
    out["firerate"] = firerate;
    out["pushforce"] = pushforce;
    out["killzone"] = killzone;
    out["pushradius"] = pushradius;
    return out;
}
