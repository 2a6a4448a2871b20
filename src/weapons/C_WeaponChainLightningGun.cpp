// The chain lightning gun: bolts in free flight, their strikes and the chain from target to target.
//
// [SECTION] Constants and internal types
// [SECTION] Lifecycle
// [SECTION] Frame step and homing
// [SECTION] Firing and free flight
// [SECTION] Chain targets
// [SECTION] Effects and bolt state
// [SECTION] Late update and settings

#include "weapons/C_WeaponChainLightningGun.h"

#include <algorithm>
#include <string>

#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Trail.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionQueries.h"

namespace
{
// [SECTION] Constants and internal types
constexpr const char* LIGHTNING_PREFAB = "EmitterGroupChainLightning.json";
constexpr const char* SHOCK_BALL_PREFAB = "EmitterGroupShockBall.json";
constexpr const char* SOUND_NAME = "ChainLightning"; // The shot and every bolt's voice
constexpr float FREE_SCAN_RADIUS = 50.0f;            // A free bolt's sweep radius before its size
constexpr float FLASH_AHEAD = 200.0f;                // Units the flash sits ahead of the weapon
constexpr float TRAIL_WIDTH = 50.0f;
constexpr float TRAIL_NOISE = 15.0f;     // Widths swing far past zero: the ribbon flickers
constexpr float TRAIL_JITTER = 60.0f;    // Units every ribbon vertex wanders per frame
constexpr int TRAIL_SAMPLES = 40;        // Twenty segments
const Vec3 BOLT_GLOW(0.5f, 0.75f, 1.0f); // The spheres; the lights shine at half and a third of it
const Vec3 TRAIL_COLOUR(0.65f, 0.75f, 1.25f);
const Vec3 WHITE(1.0f, 1.0f, 1.0f);

// The records, instance colliders and bodies of a swarm-like object, over the indices all three hold.
struct InstanceParts
{
    C_TransformInstance* records = nullptr;
    const C_ColliderInstance* colliders = nullptr;
    const C_RigidBodyInstance* bodies = nullptr;
    int count = 0;

    explicit InstanceParts(int object)
    {
        ObjectManager* om = ObjectManager::Instance();
        records = om->GetComponentOf<C_TransformInstance>(object);
        colliders = om->GetComponentOf<C_ColliderInstance>(object);
        bodies = om->GetComponentOf<C_RigidBodyInstance>(object);
        if (!records || !colliders || !bodies) return;
        const size_t held = std::min({records->instances.size(), colliders->instanceColliders.size(),
                                      bodies->bodies.size(), static_cast<size_t>(std::max(records->maxcount, 0))});
        count = static_cast<int>(held);
    }
    // A live member that is not retiring.
    bool Live(int k) const
    {
        const InstanceTransform& record = records->instances[static_cast<size_t>(k)];
        return record.active && !record.pending;
    }
    const InstanceCollider& Collider(int k) const { return colliders->instanceColliders[static_cast<size_t>(k)]; }
    Vec3 Velocity(int k) const { return bodies->bodies[static_cast<size_t>(k)].velocity; }
};
} // namespace

// [SECTION] Lifecycle
void C_WeaponChainLightningGun::Load()
{
    ReadKeys();
    ringSize = RingSizeOf("SecondaryLifeSpan + lifespan", SecondaryLifeSpan + lifespan, firerate);
    CreateObjects();
}

void C_WeaponChainLightningGun::ReadKeys()
{
    if (config.isNull()) return;
    ReadColor(color);
    ReadBaseKeys();
    ReadPositive("firerate", firerate);
    ReadInt(config, "maxChain", maxChain);
    ReadFinite("chainRadius", chainRadius);
    ReadFinite("size", size);
    ReadFinite("zapsize", zapsize);
    ReadFinite("damage", damage);
    ReadPositive("SecondaryLifeSpan", SecondaryLifeSpan);
}

void C_WeaponChainLightningGun::CreateObjects()
{
    ObjectManager* om = ObjectManager::Instance();
    projectileObject = MakeProjectileObject(ringSize, BOLT_GLOW, SOUND_NAME);
    om->AddComponent(projectileObject, CT_Trail, Json::Value(), Json::Value());
    if (C_Trail* trail = om->GetComponentOf<C_Trail>(projectileObject))
    {
        trail->color = TRAIL_COLOUR;
        trail->width = TRAIL_WIDTH;
        trail->noise = TRAIL_NOISE;
        trail->sampleCapacity = TRAIL_SAMPLES;
        trail->jitter = TRAIL_JITTER;
    }
    LoadIfSpawned(projectileObject);
    flashObject = MakeFlashObject(WHITE);
    flashScale = Vec3(flashSize, flashSize, flashSize);
    slotLights = MakeSlotLights(ringSize, BOLT_GLOW, "LaserLight");
    lightningEffects.clear();
    shockBallEffects.clear();
    for (int i = 0; i < ringSize; ++i)
        lightningEffects.push_back(InstantiateEffectGroup(LIGHTNING_PREFAB, "Lightning_Particle"));
    for (int i = 0; i < ringSize; ++i)
        shockBallEffects.push_back(InstantiateEffectGroup(SHOCK_BALL_PREFAB, "Singularity_Particle"));
}

void C_WeaponChainLightningGun::Initialize()
{
    const size_t slots = static_cast<size_t>(ringSize);
    projectileVelocities.assign(slots, Vec3());
    projectileLifetimes.assign(slots, 0.0f);
    totalLifetimes.assign(slots, 0.0f);
    chaining.assign(slots, false);
    chainTargets.assign(slots, -1);
    chainTargetInstances.assign(slots, -1);
    chainHits.assign(slots, 0);
    HideRing(projectileObject, slotLights, lightningEffects);
    HideRing(-1, {}, shockBallEffects);
    CopyOwnerSides();
    // Set rather than widened, so that a second Initialize does not widen it again.
    scanRadius = FREE_SCAN_RADIUS + size;
}

// [SECTION] Frame step and homing
void C_WeaponChainLightningGun::Update(float dt)
{
    StepRing(
        dt, ringSize, cooldown,
        [this] {
            // Meant: only an owner tagged exactly "Character" fires this gun: it is the player's
            // alone, and an enemy whose data carries one never fires it.
            if (OwnerIsThePlayer()) Fire();
        },
        [this](int bolt, float step, float timeScale) { UpdateBolt(bolt, step, timeScale); });
}

void C_WeaponChainLightningGun::UpdateBolt(int bolt, float dt, float timeScale)
{
    if (!BoltLive(bolt)) return;
    const size_t i = static_cast<size_t>(bolt);
    totalLifetimes[i] -= dt * timeScale;
    // Meant: a bolt whose life ran out still moves and may strike in this frame, so its
    // reach is the whole of its lifetimes times its speed, as the data gives them.
    if (totalLifetimes[i] < 0.0f) EndBoltInUpdate(bolt);
    if (!chaining[i]) MoveBoltTo(bolt, BoltPosition(bolt) + projectileVelocities[i] * (dt * timeScale));
    if (chainTargets[i] == -1) UpdateFreeBolt(bolt, dt, timeScale);
    else UpdateChainingBolt(bolt, dt, timeScale);
}

void C_WeaponChainLightningGun::UpdateFreeBolt(int bolt, float dt, float timeScale)
{
    const size_t i = static_cast<size_t>(bolt);
    ScanDirectHit(bolt, dt);
    const Vec3 at = BoltPosition(bolt);
    ObjectManager* om = ObjectManager::Instance();
    for (const int member : shockBallEffects[i])
        if (C_Transform* transform = om->GetComponentOf<C_Transform>(member)) transform->position = at;
    projectileLifetimes[i] -= dt * timeScale;
    if (projectileLifetimes[i] < 0.0f && !chaining[i])
    {
        StopShockBall(bolt);
        EndBoltInUpdate(bolt);
    }
    // Meant: the burst restarts every frame the bolt flies free, so it crackles along.
    PlayLightningBurst(bolt, at);
}

void C_WeaponChainLightningGun::UpdateChainingBolt(int bolt, float dt, float timeScale)
{
    const size_t i = static_cast<size_t>(bolt);
    const int target = chainTargets[i];
    const int instance = chainTargetInstances[i];
    bool struck = false;
    if (HomeOnObject(bolt, target, dt, timeScale, struck))
    {
        if (struck) ChainStep(bolt, target, -1, dt);
        return;
    }
    if (instance != -1 && HomeOnInstance(bolt, target, instance, dt, timeScale, struck))
    {
        if (struck) ChainStep(bolt, target, instance, dt);
        return;
    }
    EndBoltInUpdate(bolt); // The target is gone
}

bool C_WeaponChainLightningGun::HomeOnObject(int bolt, int target, float dt, float timeScale, bool& struck)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om->GetObject(target);
    const C_Transform* transform = om->GetComponentOf<C_Transform>(target);
    if (!o || !o->active || !transform) return false;
    const Vec3 from = BoltPosition(bolt);
    Vec3 direction = transform->position - from;
    direction.Normalize();
    // Meant: units are chased at half the bolt speed, swarm members at the full speed: a
    // unit can outrun a bolt, a swarm member, too small to dodge, is caught.
    const Vec3 step = direction * (HOMING_ON_UNITS * velocity * dt);
    MoveBoltTo(bolt, from + step * timeScale);
    const Vec3 at = BoltPosition(bolt);
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(target);
    // A target without a collider or health is chased and never struck.
    if (!vital || !SphereOverlapsObject(at, size, step, target)) return true;
    vital->TakeDamage(damage, at);
    struck = true;
    return true;
}

bool C_WeaponChainLightningGun::HomeOnInstance(int bolt, int target, int instance, float dt, float timeScale,
                                               bool& struck)
{
    C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(target);
    if (!records || instance < 0 || static_cast<size_t>(instance) >= records->instances.size()) return false;
    const InstanceTransform& record = records->instances[static_cast<size_t>(instance)];
    if (!record.active) return false;
    const Vec3 from = BoltPosition(bolt);
    Vec3 direction = record.position - from;
    direction.Normalize();
    const Vec3 step = direction * (velocity * dt);
    MoveBoltTo(bolt, from + step * timeScale);
    const InstanceParts parts(target);
    if (instance >= parts.count) return true;
    if (!SphereOverlapsInstance(BoltPosition(bolt), size, step, parts.Collider(instance), parts.Velocity(instance)))
        return true;
    records->DeactivateInstance(instance); // Swarm members are retired, without damage
    struck = true;
    return true;
}

void C_WeaponChainLightningGun::ChainStep(int bolt, int excludedObject, int excludedInstance, float dt)
{
    const size_t i = static_cast<size_t>(bolt);
    chainTargets[i] = -1;
    chainTargetInstances[i] = -1;
    GainEnergy();
    PlayLightningBurst(bolt, BoltPosition(bolt));
    ++chainHits[i];
    if (chainHits[i] >= maxChain || !FindChainTarget(bolt, excludedObject, excludedInstance, dt)) EndBoltInUpdate(bolt);
}

// [SECTION] Firing and free flight
bool C_WeaponChainLightningGun::Fire()
{
    if (cooldown > 0.0f) return false;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    const int b = ringIndex >= 0 && ringIndex < ringSize ? ringIndex : 0;
    const size_t i = static_cast<size_t>(b);
    if (OwnerObject() < 0 || !weapon || !records || i >= records->instances.size() || i >= projectileVelocities.size())
        return false;
    GainEnergy();
    if (GameObject* shots = om->GetObject(projectileObject)) shots->Activate();
    records->ActivateInstance(b);
    InstanceTransform& record = records->instances[i];
    record.rotation = DirectionToEuler(weapon->axisZ);
    // Meant: a bolt starts well ahead of the weapon, not at it, so it never lights up
    // inside the ship's own model.
    record.position = weapon->position + weapon->axisZ * MUZZLE_AHEAD;
    record.scale = Vec3(size, size, size);
    projectileVelocities[i] = EulerToMatrix(record.rotation).TransformDirection(Vec3(0.0f, 0.0f, velocity)) +
                              OwnerVelocity() * TICKS_PER_SECOND;
    projectileLifetimes[i] = lifespan;
    totalLifetimes[i] = SecondaryLifeSpan;
    chaining[i] = false;
    chainTargets[i] = -1;
    chainTargetInstances[i] = -1;
    chainHits[i] = 0;
    SetTrailRecording(false);
    SetSpheresHidden(false);
    if (i < slotLights.size())
        if (GameObject* light = om->GetObject(slotLights[i])) light->Activate();
    SetObjectActive(flashObject, true);
    if (C_Transform* flash = om->GetComponentOf<C_Transform>(flashObject)) flash->scale = flashScale;
    // A bolt still flying in this slot starts over from the muzzle.
    ringIndex = b + 1 < ringSize ? b + 1 : 0;
    cooldown = SecondaryLifeSpan / static_cast<float>(ringSize) + firerate;
    RequestShotSound();
    StartShockBall(b, record.position);
    return true;
}

void C_WeaponChainLightningGun::ScanDirectHit(int bolt, float dt)
{
    if (bolt < 0 || static_cast<size_t>(bolt) >= projectileVelocities.size()) return;
    ObjectManager* om = ObjectManager::Instance();
    const int ship = om->FindObjectIndex(PLAYER_SHIP_OBJECT);
    // Meant: unscaled sweep (C_WeaponBase.h).
    const Vec3 step = projectileVelocities[static_cast<size_t>(bolt)] * dt;
    const int count = om->ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || !o->active || o->pendingDestroy || object == ship) continue;
        if (o->HasComponent(CT_Collider) && o->HasComponent(CT_RigidBody))
        {
            if (!TargetsObject(object) || !SweepAgainstObject(BoltPosition(bolt), step, scanRadius, object)) continue;
            StrikeInFreeFlight(bolt, object, -1, dt);
            return;
        }
        if (!o->HasComponent(CT_ColliderInstance) || !o->HasComponent(CT_RigidBodyInstance) ||
            !TargetsInstances(object))
            continue;
        const InstanceParts parts(object);
        for (int k = 0; k < parts.count; ++k)
        {
            if (!parts.Live(k) ||
                !SweepAgainstInstance(BoltPosition(bolt), step, parts.Collider(k), parts.Velocity(k), scanRadius))
                continue;
            // Meant: after a strike on a swarm member the scan goes on with the next object,
            // so a bolt that enters a swarm takes a member of each swarm it crosses.
            if (StrikeInFreeFlight(bolt, object, k, dt)) return;
            break;
        }
    }
}

bool C_WeaponChainLightningGun::StrikeInFreeFlight(int bolt, int object, int instance, float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    const size_t i = static_cast<size_t>(bolt);
    const Vec3 at = BoltPosition(bolt);
    StopShockBall(bolt);
    SetSpheresHidden(true);
    C_UnitVital* vital = instance < 0 ? om->GetComponentOf<C_UnitVital>(object) : nullptr;
    if (instance < 0 && !vital)
    {
        EndBolt(bolt); // Nothing to chain from
        return true;
    }
    // Meant: strikes in free flight feed no energy; only the shot and chain strikes do, so
    // the gun refills from the chains it makes, which its energy gain is priced with.
    chaining[i] = true;
    projectileLifetimes[i] = -1.0f;
    if (vital) vital->TakeDamage(damage, at);
    PlayLightningBurst(bolt, at);
    if (instance >= 0)
        if (C_TransformInstance* members = om->GetComponentOf<C_TransformInstance>(object))
            members->DeactivateInstance(instance);
    ++chainHits[i];
    if (chainHits[i] >= maxChain)
    {
        EndBolt(bolt);
        return true;
    }
    if (!FindChainTarget(bolt, object, instance, dt)) EndBolt(bolt);
    return instance < 0;
}

// [SECTION] Chain targets
bool C_WeaponChainLightningGun::FindChainTarget(int bolt, int excludedObject, int excludedInstance, float dt)
{
    const int start = SearchStart(GameRand(), ObjectManager::Instance()->ObjectCount());
    const ChainPick pick = SearchChainTarget(bolt, start, excludedObject, excludedInstance, dt);
    if (pick.object < 0) return false;
    SetChainTarget(bolt, pick);
    SetTrailRecording(true);
    return true;
}

int C_WeaponChainLightningGun::SearchStart(int draw, int objectCount)
{
    if (objectCount <= 1) return 0;
    // r in 32-bit floats, as every draw of the game.
    const float r = static_cast<float>(draw) / static_cast<float>(GAME_RAND_MAX);
    const int start = static_cast<int>(r * static_cast<float>(objectCount - 1));
    return std::clamp(start, 0, objectCount - 1);
}

C_WeaponChainLightningGun::ChainPick C_WeaponChainLightningGun::QualifyChainTarget(int bolt, int object,
                                                                                   int excludedObject,
                                                                                   int excludedInstance, float dt) const
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om->GetObject(object);
    if (!o || !o->active || o->pendingDestroy || bolt < 0 || static_cast<size_t>(bolt) >= projectileVelocities.size())
        return {};
    const Vec3 at = BoltPosition(bolt);
    const Vec3 step = projectileVelocities[static_cast<size_t>(bolt)] * dt;
    ChainPick pick;
    if (o->HasComponent(CT_Collider) && o->HasComponent(CT_RigidBody) && o->HasComponent(CT_UnitVital) &&
        object != excludedObject)
    {
        // A unit that fails is passed over; its instances are not looked at.
        if (TargetsObject(object) && SphereOverlapsObject(at, chainRadius, step, object)) pick.object = object;
        return pick;
    }
    if (!o->HasComponent(CT_ColliderInstance) || !o->HasComponent(CT_RigidBodyInstance) || !TargetsInstances(object))
        return pick;
    const InstanceParts parts(object);
    for (int k = 0; k < parts.count; ++k)
    {
        if (!parts.Live(k) || (object == excludedObject && k == excludedInstance)) continue;
        if (!SphereOverlapsInstance(at, chainRadius, step, parts.Collider(k), parts.Velocity(k))) continue;
        pick.object = object;
        pick.instance = k;
        return pick;
    }
    return pick;
}

C_WeaponChainLightningGun::ChainPick C_WeaponChainLightningGun::SearchChainTarget(int bolt, int start,
                                                                                  int excludedObject,
                                                                                  int excludedInstance, float dt) const
{
    ObjectManager* om = ObjectManager::Instance();
    const int count = om->ObjectCount();
    if (start < 0 || start >= count) start = 0;
    // Every candidate holds health or instance colliders: those pools are walked, and the
    // candidate nearest after start in the wrapping order wins, as a walk from start would pick.
    ChainPick best;
    int bestOffset = count;
    const auto consider = [&](int object) {
        const int offset = object >= start ? object - start : object - start + count;
        if (offset >= bestOffset) return;
        const ChainPick pick = QualifyChainTarget(bolt, object, excludedObject, excludedInstance, dt);
        if (pick.object < 0) return;
        best = pick;
        bestOffset = offset;
    };
    om->ForEachActive<C_UnitVital>([&](const C_UnitVital& vital) { consider(vital.owner); });
    om->ForEachActive<C_ColliderInstance>([&](const C_ColliderInstance& colliders) { consider(colliders.owner); });
    return best;
}

void C_WeaponChainLightningGun::SetChainTarget(int bolt, const ChainPick& pick)
{
    chainTargets[static_cast<size_t>(bolt)] = pick.object;
    chainTargetInstances[static_cast<size_t>(bolt)] = pick.instance;
}

// [SECTION] Effects and bolt state
void C_WeaponChainLightningGun::PlayLightningBurst(int bolt, const Vec3& position)
{
    if (bolt >= 0 && static_cast<size_t>(bolt) < lightningEffects.size())
        PlayEffectGroup(lightningEffects[static_cast<size_t>(bolt)], position, nullptr);
}

void C_WeaponChainLightningGun::StartShockBall(int bolt, const Vec3& position)
{
    if (bolt == -1) bolt = static_cast<int>(shockBallEffects.size()) - 1;
    if (bolt >= 0 && static_cast<size_t>(bolt) < shockBallEffects.size())
        PlayEffectGroup(shockBallEffects[static_cast<size_t>(bolt)], position, nullptr);
}

void C_WeaponChainLightningGun::StopShockBall(int bolt)
{
    if (bolt < 0 || static_cast<size_t>(bolt) >= shockBallEffects.size()) return;
    StopEffectGroup(shockBallEffects[static_cast<size_t>(bolt)]);
}

void C_WeaponChainLightningGun::MoveBoltTo(int bolt, const Vec3& position)
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    const size_t i = static_cast<size_t>(bolt);
    if (!records || bolt < 0 || i >= records->instances.size()) return;
    records->instances[i].position = position;
    if (i < slotLights.size())
        if (C_Transform* light = om->GetComponentOf<C_Transform>(slotLights[i])) light->position = position;
    // The voice starts again whenever it has finished, so the crackle repeats in flight.
    if (C_SoundInstance* voices = om->GetComponentOf<C_SoundInstance>(projectileObject))
        voices->RequestVoice(bolt, position);
}

void C_WeaponChainLightningGun::EndBolt(int bolt)
{
    C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject);
    if (records && bolt >= 0 && static_cast<size_t>(bolt) < records->instances.size())
        records->instances[static_cast<size_t>(bolt)].active = false;
    SetSlotLight(slotLights, bolt, false);
}

void C_WeaponChainLightningGun::EndBoltInUpdate(int bolt)
{
    EndBolt(bolt);
    // Meant: the ribbons of every bolt restart, not only this one's: the bolts share one
    // trail object, and a restart is the only way to end one ribbon.
    if (C_Trail* trail = ObjectManager::Instance()->GetComponentOf<C_Trail>(projectileObject)) trail->Initialize();
}

void C_WeaponChainLightningGun::SetTrailRecording(bool on)
{
    if (C_Trail* trail = ObjectManager::Instance()->GetComponentOf<C_Trail>(projectileObject)) trail->emitting = on;
}

void C_WeaponChainLightningGun::SetSpheresHidden(bool hidden)
{
    if (C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(projectileObject)) mesh->hidden = hidden;
}

void C_WeaponChainLightningGun::RequestShotSound()
{
    C_Sound* sound = ObjectManager::Instance()->GetComponentOf<C_Sound>(owner);
    if (!sound) return;
    sound->audioName = SOUND_NAME;
    sound->playedOnce = false;
    sound->play = true;
}

bool C_WeaponChainLightningGun::OwnerIsThePlayer() const
{
    const GameObject* shooter = ObjectManager::Instance()->GetObject(OwnerObject());
    return shooter && shooter->tag == PLAYER_TAG;
}

Vec3 C_WeaponChainLightningGun::BoltPosition(int bolt) const
{
    const C_TransformInstance* records =
        ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject);
    if (!records || bolt < 0 || static_cast<size_t>(bolt) >= records->instances.size()) return Vec3();
    return records->instances[static_cast<size_t>(bolt)].position;
}

bool C_WeaponChainLightningGun::BoltLive(int bolt) const
{
    const C_TransformInstance* records =
        ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject);
    const size_t i = static_cast<size_t>(bolt);
    return records && bolt >= 0 && i < records->instances.size() && i < projectileVelocities.size() &&
           records->instances[i].active;
}

// [SECTION] Late update and settings
void C_WeaponChainLightningGun::LateUpdate(float dt)
{
    ShrinkFlash(flashObject, owner, flashShrink * dt * TimeScale(), 0.0f, FLASH_AHEAD);
}

Json::Value C_WeaponChainLightningGun::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out = BaseKeys();
    out["firerate"] = firerate;
    out["maxChain"] = maxChain;
    out["chainRadius"] = chainRadius;
    out["size"] = size;
    out["zapsize"] = zapsize;
    out["damage"] = damage;
    out["SecondaryLifeSpan"] = SecondaryLifeSpan;
    return out;
}
