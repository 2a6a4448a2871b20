#include "enemies/C_WeaponChargeLaser.h"

#include <cfloat>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"

namespace
{
constexpr float DEFAULT_SENSE = 1.0f;     // "velocity" left out: the beam points at the aim point
constexpr float MUZZLE_AHEAD = 50.0f;     // Units from the part to the muzzle, along the beam
constexpr float GROWTH_SHARE = 0.1f;      // Share of chargeGrowth the part swells by over a charge
constexpr float LEAD_STEPS = 10.0f;       // The aim leads the ship by this many 1/60 s steps of its velocity
constexpr float JITTER_PER_SPEED = 10.0f; // Jitter reach per axis, per unit of the ship's speed
constexpr float FEEDBACK_AFTER = 2.0f;    // Scaled seconds of charge before the feedback streams
constexpr float FEEDBACK_SHORTEN = 0.3f;  // Particle lifetime lost per second while it streams
constexpr float FEEDBACK_LIFETIME = 0.5f; // Particle lifetimes the shot restores
constexpr float SHOOT_SPEED = 3.0f;       // Speed of the part's "Shoot" animation
const Vec3 DISABLED_COLOUR{1.0f, 0.0f, 0.0f};
constexpr const char* DESTROYER = "Destroyer";              // The final boss; its parts stop instead of dying
constexpr const char* VITAL_ORGAN = "BossLaser_VitalOrgan"; // The one part of it that does die

ObjectManager* Objects() { return ObjectManager::Instance(); }

// The object a C_Mount on object follows, by its bound index or else by its target name.
bool IsMountedOn(int object, const char* name)
{
    const C_Mount* mount = Objects()->GetComponentOf<C_Mount>(object);
    if (!mount) return false;
    if (const GameObject* target = Objects()->GetObject(mount->targetIndex)) return target->name == name;
    return mount->target == name;
}

// The fall of a part's health: a part of the final boss stops firing until it is re-armed;
// its vital organ and a laser on anything else die.
void FallAsPart(int part)
{
    const GameObject* o = Objects()->GetObject(part);
    C_WeaponChargeLaser* laser = Objects()->GetComponentOf<C_WeaponChargeLaser>(part);
    if (laser && o && o->name != VITAL_ORGAN && IsMountedOn(part, DESTROYER))
    {
        laser->disabled = true;
        return;
    }
    if (C_UnitVital* vital = Objects()->GetComponentOf<C_UnitVital>(part)) vital->Die();
}
} // namespace

C_WeaponChargeLaser::C_WeaponChargeLaser(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : C_WeaponBase(owner, poolIndex, std::move(config), std::move(prototype))
{
    velocity = DEFAULT_SENSE;
}

void C_WeaponChargeLaser::Load()
{
    ReadBeamKeys({color, firerate, size, damage, lasermesh});
    instanceCount = 1;
    LevelManager* levels = LevelManager::Instance();
    laserObject = levels ? levels->InstantiatePrefab(lasermesh, "Boss_ChargeLaser_Mesh", DONT_SAVE_TAG, "") : -1;
    emitterMembers =
        InstantiateEffectGroups("EmitterGroupChargeLaserFeedBack.json", "BossLaser_Particle", instanceCount);
}

void C_WeaponChargeLaser::Initialize()
{
    SetObjectActive(laserObject, false);
    CopyOwnerSides();
    for (const std::vector<int>& group : emitterMembers)
        for (const int member : group) SetObjectActive(member, false);
}

void C_WeaponChargeLaser::PostInitialize()
{
    ObjectManager* om = Objects();
    const GameObject* self = Owner();
    const std::string name = self ? self->name : std::string();
    playerObject = -1;
    for (int i = 0; i < om->ObjectCount(); ++i)
        if (om->GetObject(i)->name == PLAYER_SHIP_OBJECT) playerObject = i; // The last one so named
    if (playerObject == -1) Console::Warning("Weapon : \"" + name + "\" finds no \"Character\" to aim at");
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner)) vital->onFall = FallAsPart;
    else Console::Warning("Weapon : \"" + name + "\" has no UnitVital, so it is never disabled");
    if (const C_Transform* part = om->GetComponentOf<C_Transform>(owner))
    {
        AimAt(part->axisZ);
        savedScale = part->scale;
    }
    if (C_Transform* beam = om->GetComponentOf<C_Transform>(laserObject))
    {
        beam->scale = Vec3(size, size, velocity);
        beam->position = Muzzle();
    }
    if (const C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner))
    {
        savedDiffuse = mesh->diffuse;
        savedEmissive = mesh->emissive;
    }
}

void C_WeaponChargeLaser::Update(float dt)
{
    if (RunState::Paused()) return;
    const GameObject* shooter = Objects()->GetObject(OwnerObject());
    if (!shooter || !shooter->active || shooter->pendingDestroy) return;
    if (disabled)
    {
        ShowDisabled();
        if (rearm) Rearm();
        return;
    }
    if (firing) Fire(dt);
    else
    {
        length = 0.0f;
        SetObjectActive(laserObject, false);
    }
    hitObject = -1;
    hitInstances.clear();
    const GameObject* beam = Objects()->GetObject(laserObject);
    if (!beam || !beam->active) return;
    if (length >= maxLength)
    {
        length = maxLength;
        EndShot();
    }
    Grow(dt);
}

void C_WeaponChargeLaser::Grow(float dt)
{
    const float timeScale = TimeScale();
    // Not clamped: the beam may be drawn one step past maxLength for a frame.
    length += travelSpeed * dt * timeScale;
    C_Transform* beam = Objects()->GetComponentOf<C_Transform>(laserObject);
    if (!beam) return;
    beam->scale.z = velocity * timeScale * STRETCH_PER_SPEED;
    hitDistance = 0.0f;
    BeamRay ray;
    ray.origin = beam->position;
    ray.direction = beamDirection;
    ray.radius = size * 0.5f;
    ray.length = length;
    ray.dt = dt;
    ray.skip = owner;
    ray.includePending = true; // Meant: the boss and retiring objects stop it too
    ScanBeam(ray, hitObject, hitDistance, hitInstances);
}

void C_WeaponChargeLaser::Fire(float dt)
{
    const float timeScale = TimeScale();
    if (chargeDuration > chargeTime) Charge(dt, timeScale);
    if (chargeTime >= chargeDuration) Shoot();
}

void C_WeaponChargeLaser::Charge(float dt, float timeScale)
{
    const float growth = chargeGrowth / chargeDuration * GROWTH_SHARE * dt * timeScale;
    if (C_Transform* part = Objects()->GetComponentOf<C_Transform>(owner)) part->scale += Vec3(growth, growth, growth);
    chargeTime += timeScale * dt;
    TrackPlayer();
    if (chargeTime > FEEDBACK_AFTER) StreamFeedback(dt);
}

void C_WeaponChargeLaser::TrackPlayer()
{
    ObjectManager* om = Objects();
    const C_Transform* ship = om->GetComponentOf<C_Transform>(playerObject);
    if (!ship) return;
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(playerObject);
    if (!body)
    {
        aimPoint = ship->position;
        return;
    }
    const Vec3 v = body->velocity;
    const float reach = Length(v) * JITTER_PER_SPEED;
    Vec3 jitter;
    jitter.x = GameRand01() * 2.0f * reach - reach;
    jitter.y = GameRand01() * 2.0f * reach - reach;
    jitter.z = GameRand01() * 2.0f * reach - reach;
    aimPoint = ship->position + jitter + v * LEAD_STEPS;
}

void C_WeaponChargeLaser::StreamFeedback(float dt)
{
    if (emitterMembers.empty()) return;
    ObjectManager* om = Objects();
    const C_Transform* part = om->GetComponentOf<C_Transform>(owner);
    const C_Transform* ship = om->FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    for (const int member : emitterMembers[0])
    {
        if (C_Transform* at = om->GetComponentOf<C_Transform>(member); at && part) at->position = part->position;
        if (C_Particle* particle = om->GetComponentOf<C_Particle>(member))
        {
            if (ship) particle->direction = aimPoint - ship->position;
            particle->minDuration -= FEEDBACK_SHORTEN * dt; // Unscaled
            particle->maxDuration -= FEEDBACK_SHORTEN * dt;
        }
        SetObjectActive(member, true);
    }
}

void C_WeaponChargeLaser::Shoot()
{
    ObjectManager* om = Objects();
    if (GameObject* beam = om->GetObject(laserObject)) beam->Activate();
    const C_Transform* part = om->GetComponentOf<C_Transform>(owner);
    AimAt(aimPoint - (part ? part->position : Vec3()));
    if (C_Transform* beam = om->GetComponentOf<C_Transform>(laserObject))
    {
        beam->scale = Vec3(size, size, velocity);
        beam->position = Muzzle();
    }
    if (!emitterMembers.empty())
        for (const int member : emitterMembers[0])
        {
            SetObjectActive(member, false);
            if (C_Particle* particle = om->GetComponentOf<C_Particle>(member))
            {
                particle->minDuration = FEEDBACK_LIFETIME;
                particle->maxDuration = FEEDBACK_LIFETIME;
            }
            if (GameObject* o = om->GetObject(member)) o->InitializeComponents();
        }
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner)) mesh->PlayAnimation("Shoot", SHOOT_SPEED, true, false);
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner)) sound->Play("BossLaserShoot");
}

void C_WeaponChargeLaser::ShowDisabled()
{
    if (C_Mesh* mesh = Objects()->GetComponentOf<C_Mesh>(owner))
    {
        mesh->diffuse = DISABLED_COLOUR;
        mesh->emissive = DISABLED_COLOUR;
    }
    length = 0.0f;
    SetObjectActive(laserObject, false);
}

void C_WeaponChargeLaser::Rearm()
{
    disabled = false;
    rearm = false;
    if (C_UnitVital* vital = Objects()->GetComponentOf<C_UnitVital>(owner)) vital->Heal(vital->maxHP);
    if (C_Mesh* mesh = Objects()->GetComponentOf<C_Mesh>(owner))
    {
        mesh->diffuse = savedDiffuse;
        mesh->emissive = savedEmissive;
    }
    EndShot();
}

void C_WeaponChargeLaser::LateUpdate(float dt)
{
    (void)dt;
    if (!firing) return; // Meant: no pause test: the beam is laid again where it was, behind the pause menu
    C_Transform* beam = Objects()->GetComponentOf<C_Transform>(laserObject);
    if (!beam) return;
    beam->position = Muzzle();
    if (hitObject == -1)
    {
        StretchBeam(beam->position, beam->scale, beam->rotation, beamDirection * length, size);
        return;
    }
    StretchBeam(beam->position, beam->scale, beam->rotation, beamDirection * hitDistance, size);
    StrikeTarget();
    for (const ColliderRef& member : hitInstances)
        if (C_TransformInstance* records = Objects()->GetComponentOf<C_TransformInstance>(member.object))
            records->DeactivateInstance(member.instance);
    EndShot();
    hitObject = -1;
}

void C_WeaponChargeLaser::StrikeTarget()
{
    ObjectManager* om = Objects();
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(hitObject);
    // Meant: the boss itself can stop the beam, but it is not harmed: parts behind the core
    // are shadowed by it, which keeps some of the barrage off the ship.
    if (!vital || hitObject == OwnerObject()) return;
    // Meant: contact direction (C_WeaponBase.h).
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(hitObject))
        collider->AddContact(owner, beamDirection, CONTACT_HIT);
    vital->TakeDamage(damage, Vec3());
}

void C_WeaponChargeLaser::EndShot()
{
    firing = false;
    SetObjectActive(laserObject, false);
    length = 0.0f;
    chargeTime = 0.0f;
    if (C_Transform* part = Objects()->GetComponentOf<C_Transform>(owner)) part->scale = savedScale;
    if (C_Sound* sound = Objects()->GetComponentOf<C_Sound>(owner)) sound->Stop();
}

void C_WeaponChargeLaser::UpdateAlways(float dt)
{
    (void)dt;
    const GameObject* self = Owner();
    if (!self || (self->active && !self->pendingDestroy)) return;
    SetObjectActive(laserObject, false);
    length = 0.0f;
}

Json::Value C_WeaponChargeLaser::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    return BeamKeys(firerate, size, damage, color);
}

Vec3 C_WeaponChargeLaser::Muzzle() const
{
    const C_Transform* part = Objects()->GetComponentOf<C_Transform>(owner);
    return (part ? part->position : Vec3()) + beamDirection * MUZZLE_AHEAD;
}

void C_WeaponChargeLaser::AimAt(const Vec3& direction)
{
    const Vec3 angles = DirectionToEuler(direction);
    if (C_Transform* beam = Objects()->GetComponentOf<C_Transform>(laserObject)) beam->rotation = angles;
    beamDirection = BeamDirection(angles, velocity);
}
