#include "weapons/C_WeaponLongLaser.h"

#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr float PUSH_PER_FRAME = 10.0f;    // Ship velocity (per 1/60 s) added per frame of a hit
constexpr int SHIP_CONTACT = 0;            // Contact kind of a weapon strike
const Vec3 HIT_EMISSIVE(0.5f, 0.0f, 0.0f); // The beam while it crosses the ship
} // namespace

void C_WeaponLongLaser::Load()
{
    if (!config.isNull())
    {
        ReadVec3(config, "color", color);
        ReadVec3(config, "damagecolor", damagecolor);
        ReadVec3(config, "stepcolor", stepcolor);
        ReadFinite("velocity", velocity);
        ReadFinite("lifespan", lifespan); // Read and kept; no behaviour uses it
        ReadPositive("firerate", firerate);
        ReadFinite("size", size);
        ReadFinite("damage", damage);
        ReadString(config, "lasermesh", lasermesh);
        ReadFinite("ShrinkSpeed", shrinkSpeed);
        ReadFinite("maxlaserdist", maxDistance);
    }
    savedSize = size;
    if (LevelManager* levels = LevelManager::Instance())
        laserObject = levels->InstantiatePrefab(lasermesh, "Laser_Mesh", DONT_SAVE_TAG, "");
    SetBeamEmissive(color);
    baseEmissive = color;
}

void C_WeaponLongLaser::Initialize()
{
    if (GameObject* beam = ObjectManager::Instance()->GetObject(laserObject)) beam->active = false;
    CopyOwnerSides();
}

void C_WeaponLongLaser::PostInitialize()
{
    const C_Transform* weapon = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    if (weapon) AimAlong(weapon->axisZ);
    if (C_Transform* beam = Beam())
    {
        beam->scale = Vec3(size, size, velocity);
        beam->position = Muzzle();
    }
    savedSize = size;
    size = 0.0f;
}

void C_WeaponLongLaser::Fire(const Vec3& direction)
{
    Vec3 d = direction;
    // Meant: a direction whose x is exactly 0 fires along the weapon's forward axis: the
    // callers pass a zero direction for "no aim of its own", and only x is tested for it.
    if (d.x == 0.0f)
        if (const C_Transform* weapon = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner))
            d = weapon->axisZ;
    if (GameObject* beam = ObjectManager::Instance()->GetObject(laserObject)) beam->Activate();
    AimAlong(d);
    if (C_Transform* beam = Beam())
    {
        beam->scale = Vec3(size, size, velocity);
        beam->position = Muzzle();
    }
    firing = true;
}

void C_WeaponLongLaser::Update(float dt)
{
    if (RunState::Paused()) return;
    const float step = shrinkSpeed * dt * TimeScale();
    if (wasIdle && firing) regrow = true;
    if (firing) StepFired(step);
    else StepIdle(step);
    hitObject = -1;
    const GameObject* beamObject = ObjectManager::Instance()->GetObject(laserObject);
    if (!firing || !beamObject || !beamObject->active) return;
    if (C_Transform* beam = Beam()) beam->scale.z = velocity * TimeScale() * STRETCH_PER_SPEED;
    hitDistance = 0.0f;
    HitTest(dt);
}

void C_WeaponLongLaser::StepIdle(float step)
{
    if (size > 0.0f) size -= step;
    else
    {
        if (C_Transform* beam = Beam()) beam->position = Muzzle();
        size = 0.0f;
        SetBeamEmissive(baseEmissive);
    }
    wasIdle = true;
    regrow = false;
}

void C_WeaponLongLaser::StepFired(float step)
{
    StepPulse();
    SetBeamEmissive(color + pulseOffset);
    wasIdle = false;
    if (!regrow) return;
    if (savedSize > size) size += step;
    else
    {
        if (C_Transform* beam = Beam()) beam->position = Muzzle();
        size = savedSize;
        regrow = false;
    }
}

void C_WeaponLongLaser::StepPulse()
{
    // Meant: only the x components decide the bounces; all three are set and stepped. They
    // start and step together, and the beams' pulse data bounds the pulse by its x.
    if (pulseOffset.x > pulseMax.x)
    {
        stepcolor = -stepcolor;
        pulseOffset = pulseMax;
    }
    if (pulseOffset.x < 0.0f)
    {
        stepcolor = -stepcolor;
        pulseOffset = Vec3();
    }
    pulseOffset += stepcolor;
}

void C_WeaponLongLaser::HitTest(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    const int ship = om->FindObjectIndex(PLAYER_SHIP_OBJECT);
    const C_Collider* collider = om->GetComponentOf<C_Collider>(ship);
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(ship);
    const C_Transform* beam = Beam();
    if (!collider || !body || !beam) return;
    float distance = 0.0f;
    if (!RaycastCollider(distance, *collider, body->velocity * dt, beam->position, beamDirection, size * 0.5f,
                         maxDistance))
        return;
    hitDistance = distance;
    hitObject = ship;
}

void C_WeaponLongLaser::LateUpdate(float dt)
{
    (void)dt;
    if (RunState::Paused()) return;
    C_Transform* beam = Beam();
    if (beam) beam->position = Muzzle();
    if (hitObject != -1) StrikeShip();
    if (beam)
    {
        const Vec3 v = beamDirection * maxDistance;
        // Meant: the beam always shows its full length, through the ship as well, so a cage
        // bar stays whole on screen while the ship slides along it.
        beam->position += v * 0.5f;
        beam->scale = Vec3(size, size, Length(v) * 0.5f);
        beam->rotation = DirectionToEuler(v);
    }
    firing = false;
}

void C_WeaponLongLaser::StrikeShip()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* beam = Beam();
    const C_Transform* ship = om->GetComponentOf<C_Transform>(hitObject);
    if (beam && ship)
        if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(hitObject))
        {
            const Vec3 hit = beam->position + beamDirection * hitDistance;
            Vec3 away = ship->position - hit;
            away.Normalize();
            body->velocity += away * PUSH_PER_FRAME;
        }
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(hitObject);
    if (!vital) return;
    SetBeamEmissive(HIT_EMISSIVE);
    // Meant: contact direction (C_WeaponBase.h).
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(hitObject))
        collider->AddContact(owner, beamDirection, SHIP_CONTACT);
    // Meant: damage every frame of a hit ("damage" is a rate per 1/60 s of contact), at the
    // origin hit point (C_WeaponBase.h).
    vital->TakeDamage(damage, Vec3());
}

void C_WeaponLongLaser::UpdateAlways(float dt)
{
    (void)dt;
    const GameObject* self = Owner();
    GameObject* beam = ObjectManager::Instance()->GetObject(laserObject);
    if (beam && (!self || !self->active || self->pendingDestroy)) beam->active = false;
}

C_Transform* C_WeaponLongLaser::Beam() const
{
    return ObjectManager::Instance()->GetComponentOf<C_Transform>(laserObject);
}

C_Mesh* C_WeaponLongLaser::BeamMesh() const { return ObjectManager::Instance()->GetComponentOf<C_Mesh>(laserObject); }

Vec3 C_WeaponLongLaser::Muzzle() const
{
    const C_Transform* weapon = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    return (weapon ? weapon->position : Vec3()) + beamDirection * MUZZLE_AHEAD;
}

void C_WeaponLongLaser::AimAlong(const Vec3& direction)
{
    const Vec3 euler = DirectionToEuler(direction);
    if (C_Transform* beam = Beam()) beam->rotation = euler;
    Vec3 d = EulerToMatrix(euler).TransformDirection(Vec3(0.0f, 0.0f, velocity));
    d.Normalize();
    beamDirection = d;
}

void C_WeaponLongLaser::SetBeamEmissive(const Vec3& emissive) const
{
    if (C_Mesh* mesh = BeamMesh()) mesh->emissive = emissive;
}

Json::Value C_WeaponLongLaser::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["velocity"] = velocity;
    out["lifespan"] = lifespan;
    out["firerate"] = firerate;
    out["size"] = savedSize; // The full width, not the width of the moment
    out["damage"] = damage;
    out["color"] = Vec3ToJson(color);
    return out;
}
