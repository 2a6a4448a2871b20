/*
 * Runs one beam, held in a single instance record, in two states chosen by firing. While it is
 * set, Update places the record at the muzzle, lengthens the beam and scans for what it meets, and
 * LateUpdate stretches the record to the hit or to the full reach and applies the damage. The hit
 * fields carry the result from Update to LateUpdate, so that order matters. Once firing is
 * cleared, Update thins the beam instead, and UpdateAlways tidies up when the weapon itself is
 * inactive or going away.
 */
#include "enemies/C_WeaponBossLaser.h"

#include <algorithm>
#include <sstream>

#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_ExplodingAsteroids.h"
#include "graphics/C_Mesh.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"

namespace
{
constexpr float DEFAULT_SENSE = 1.0f;      // "velocity" left out: the beam points along the weapon's forward axis
constexpr float MUZZLE_AHEAD = 50.0f;      // Units from the weapon's position to the muzzle, along the beam
constexpr float HOLD_SECONDS = 1.0f;       // Unscaled seconds on the ship that make playerHeld
constexpr float END_SOUND_WIDTH = 1300.0f; // A fading beam thinner than this asks for its end sound
constexpr float VOICE_STOP_WIDTH = 500.0f; // and thinner than this silences its own voice
constexpr float SHOOT_SPEED = 3.0f;        // Speed of the weapon mesh's "Shoot" animation

ObjectManager* Objects() { return ObjectManager::Instance(); }
} // namespace

C_WeaponBossLaser::C_WeaponBossLaser(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : C_WeaponBase(owner, poolIndex, std::move(config), std::move(prototype))
{
    // velocity belongs to the base class, so it is set in the body and not in the initialiser
    // list.
    velocity = DEFAULT_SENSE;
}

void C_WeaponBossLaser::Load()
{
    ReadBeamKeys({color, firerate, size, damage, lasermesh});
    if (!config.isNull()) ReadFinite("lasertravelspeed", travelSpeed);
    instanceCount = 1;
    LevelManager* levels = LevelManager::Instance();
    // Without a LevelManager the index stays -1; the code after it tests each component it looks
    // up before using it.
    laserObject = levels ? levels->InstantiatePrefab(lasermesh, "Laser_Mesh", DONT_SAVE_TAG, "") : -1;
    if (C_TransformInstance* records = Objects()->GetComponentOf<C_TransformInstance>(laserObject))
        records->maxcount = instanceCount;
    if (C_SoundInstance* voices = Objects()->GetComponentOf<C_SoundInstance>(laserObject))
    {
        voices->maxcount = instanceCount;
        voices->audioName = "BossHyperShoot";
    }
    LoadIfSpawned(laserObject);
    emitterMembers = InstantiateEffectGroups("EmitterGroupBossLaser.json", "BossLaser_Particle", instanceCount);
}

void C_WeaponBossLaser::Initialize()
{
    // The record starts inactive because Fire reads that as the sign of the first shot.
    if (C_TransformInstance* records = Objects()->GetComponentOf<C_TransformInstance>(laserObject))
        for (InstanceTransform& record : records->instances) record.active = false;
    CopyOwnerSides();
    for (const std::vector<int>& group : emitterMembers)
        for (const int member : group) SetObjectActive(member, false);
}

void C_WeaponBossLaser::PostInitialize()
{
    // Aim comes before Muzzle, here and in Fire and Fade, because Muzzle offsets along the
    // beamDirection that Aim sets.
    Aim();
    if (InstanceTransform* beam = Beam())
    {
        beam->scale = Vec3(size, size, velocity);
        beam->position = Muzzle();
    }
}

void C_WeaponBossLaser::Update(float dt)
{
    if (RunState::Paused()) return;
    const GameObject* shooter = Objects()->GetObject(OwnerObject());
    if (!shooter || !shooter->active || shooter->pendingDestroy) return;
    if (C_Mesh* mesh = Objects()->GetComponentOf<C_Mesh>(laserObject)) mesh->emissive = color;
    // Fire runs before Grow because it activates the record and sets the position from which the
    // ray starts.
    if (firing) Fire();
    else Fade(dt);
    // Last frame's result is dropped before the early return below, so a frame without a scan
    // leaves LateUpdate nothing to strike.
    hitObject = -1;
    hitInstances.clear();
    InstanceTransform* beam = Beam();
    if (!firing || !beam || !beam->active) return;
    Grow(dt, *beam);
}

void C_WeaponBossLaser::Grow(float dt, InstanceTransform& beam)
{
    C_SoundInstance* voices = Objects()->GetComponentOf<C_SoundInstance>(laserObject);
    if (voices && !voices->voices.empty()) voices->voices[0].pending = true;
    const float timeScale = TimeScale();
    // The default speed adds 1000 units in a frame of 0.02 s, so full reach takes 2 s at time
    // scale 1. The minimum makes length exactly maxLength at the end, which the equality tests in
    // LateUpdate and UpdateAlways rely on.
    length = std::min(maxLength, length + travelSpeed * dt * timeScale);
    beam.scale.z = velocity * timeScale * STRETCH_PER_SPEED;
    hitDistance = 0.0f;
    BeamRay ray;
    ray.origin = beam.position;
    ray.direction = beamDirection;
    ray.radius = size * 0.5f;
    ray.length = length;
    ray.dt = dt;
    // The carrier of the weapon is left out of the scan, or the beam could stop on the unit that
    // fires it.
    ray.skip = OwnerObject();
    ScanBeam(ray, hitObject, hitDistance, hitInstances);
}

void C_WeaponBossLaser::Fire()
{
    InstanceTransform* beam = Beam();
    if (!beam) return;
    // The beam record stays active after a shot, so the charge sound plays on the first shot only.
    C_Sound* sound = Objects()->GetComponentOf<C_Sound>(owner);
    if (sound && !beam->active) sound->Play("BossHyperCharge");
    if (GameObject* beamObject = Objects()->GetObject(laserObject)) beamObject->Activate();
    // Beam has just returned a record, so the component behind laserObject exists and needs no
    // test here.
    Objects()->GetComponentOf<C_TransformInstance>(laserObject)->ActivateInstance(0);
    Aim();
    // The full width is restored every frame, so a shot begun in mid-fade is wide again at once.
    // length is not reset here and goes on from what the fade had left.
    beam->scale = Vec3(size, size, velocity);
    beam->position = Muzzle();
    if (C_Mesh* mesh = Objects()->GetComponentOf<C_Mesh>(owner)) mesh->PlayAnimation("Shoot", SHOOT_SPEED, true, false);
}

void C_WeaponBossLaser::Fade(float dt)
{
    Aim();
    InstanceTransform* beam = Beam();
    if (!beam) return;
    // Reached one frame after the width ran out, when it may have dropped below zero; width and
    // length are then set to 0. At the default 250 wide and 500 per second, a fade takes half a
    // second.
    if (beam->scale.x <= 0.0f)
    {
        beam->position = Muzzle();
        beam->scale.x = 0.0f;
        beam->scale.y = 0.0f;
        length = 0.0f;
        return;
    }
    // A beam that has not been fired yet thins as well, but its record is inactive and so it makes
    // no sound.
    if (beam->active)
    {
        C_Sound* sound = Objects()->GetComponentOf<C_Sound>(owner);
        // A beam 2000 wide, thinning by 500 per second, asks for its end sound after 1.4 s and
        // loses its voice after 3 s. At the default width of 250 both limits are passed from the
        // first fading frame.
        if (sound && beam->scale.x < END_SOUND_WIDTH) sound->Play("BossHyperEnd");
        C_SoundInstance* voices = Objects()->GetComponentOf<C_SoundInstance>(laserObject);
        if (voices && !voices->voices.empty() && beam->scale.x < VOICE_STOP_WIDTH)
        {
            // Every fading frame below the width: stopping a voice that is already silent does nothing.
            voices->voices[0].pending = false;
            voices->voices[0].StopNow();
        }
    }
    const float shrink = shrinkSpeed * dt * TimeScale();
    beam->scale.x -= shrink;
    beam->scale.y -= shrink;
}

void C_WeaponBossLaser::LateUpdate(float dt)
{
    if (RunState::Paused() || !firing) return;
    InstanceTransform* beam = Beam();
    if (!beam) return;
    // Only the position is taken afresh; the direction is still the one Update scanned along.
    beam->position = Muzzle();
    if (hitObject == -1)
    {
        const Vec3 v = beamDirection * length;
        StretchBeam(beam->position, beam->scale, beam->rotation, v, size);
        // Only a frame without a collider target restarts the count; a frame on some other target
        // leaves it as it was.
        playerHitTime = 0.0f;
        // A beam that is still growing and meets nothing shows no end effect.
        if (length == maxLength) PlayEnd(beam->position + v / 2.0f);
        return;
    }
    const Vec3 v = beamDirection * hitDistance;
    StretchBeam(beam->position, beam->scale, beam->rotation, v, size);
    StrikeTarget(dt);
    for (const ColliderRef& member : hitInstances)
        if (C_TransformInstance* records = Objects()->GetComponentOf<C_TransformInstance>(member.object))
            records->DeactivateInstance(member.instance);
    PlayEnd(beam->position + v / 2.0f);
}

void C_WeaponBossLaser::StrikeTarget(float dt)
{
    ObjectManager* om = Objects();
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(hitObject))
    {
        // Meant: contact direction (C_WeaponBase.h).
        if (C_Collider* collider = om->GetComponentOf<C_Collider>(hitObject))
            collider->AddContact(owner, beamDirection, CONTACT_HIT);
        vital->TakeDirectDamage(damage); // Per frame, not scaled by dt
        // Looked up again after the damage and tested, since the target may not have survived it.
        const GameObject* target = om->GetObject(hitObject);
        if (target && target->name == PLAYER_SHIP_OBJECT) playerHitTime += dt;
    }
    // The count is not cleared here, so if a caller clears playerHeld while the beam stays on the
    // ship, the next strike sets it again.
    if (playerHitTime >= HOLD_SECONDS) playerHeld = true;
    // The charge follows scaled time, unlike the hold count above: at half time scale an asteroid
    // takes twice as long to burst.
    ChargeAsteroid(dt * TimeScale());
}

void C_WeaponBossLaser::ChargeAsteroid(float step)
{
    ObjectManager* om = Objects();
    C_ExplodingAsteroids* asteroid = om->GetComponentOf<C_ExplodingAsteroids>(hitObject);
    if (!asteroid) return;
    asteroid->charging = true;
    C_Mesh* mesh = om->GetComponentOf<C_Mesh>(hitObject);
    if (!mesh) return;
    // The red glow is itself the charge counter, so anything else that writes emissive.x changes
    // when the asteroid bursts. A ChargeStep of 2 over a step of 0.02 adds 0.04.
    mesh->emissive.x += asteroid->ChargeStep * step;
    std::ostringstream line;
    line << "Exploding: " << mesh->emissive.x << " MaxCharge: " << asteroid->MaxCharge;
    Console::Info(line.str());
    if (mesh->emissive.x >= asteroid->MaxCharge) om->GetObject(hitObject)->Destroy();
}

void C_WeaponBossLaser::PlayEnd(const Vec3& at)
{
    if (!emitterMembers.empty()) ShowGroupAt(emitterMembers[0], at);
}

void C_WeaponBossLaser::StopEnd()
{
    if (!emitterMembers.empty()) StopEffectGroup(emitterMembers[0]);
}

void C_WeaponBossLaser::UpdateAlways(float dt)
{
    (void)dt;
    const GameObject* self = Owner();
    if (!self) return;
    // This looks at the weapon's own object, while Update looks at its carrier. Clearing length
    // makes the next shot grow from the muzzle again.
    if (!self->active || self->pendingDestroy)
    {
        SetObjectActive(laserObject, false);
        length = 0.0f;
        StopEnd();
    }
    // The end effect stays while something is hit or the beam is at full reach. A beam that
    // reached full length thus keeps it through the fade, until Fade clears length.
    if (hitObject == -1 && length != maxLength) StopEnd();
}

Json::Value C_WeaponBossLaser::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    return BeamKeys(firerate, size, damage, color);
}

InstanceTransform* C_WeaponBossLaser::Beam() const
{
    C_TransformInstance* records = Objects()->GetComponentOf<C_TransformInstance>(laserObject);
    // The pointer leads into the record list and would dangle if that list were resized, so it is
    // fetched anew in each method and not stored.
    return records && !records->instances.empty() ? &records->instances[0] : nullptr;
}

Vec3 C_WeaponBossLaser::Muzzle() const
{
    const C_Transform* weapon = Objects()->GetComponentOf<C_Transform>(owner);
    return (weapon ? weapon->position : Vec3()) + beamDirection * MUZZLE_AHEAD;
}

void C_WeaponBossLaser::Aim()
{
    const C_Transform* weapon = Objects()->GetComponentOf<C_Transform>(owner);
    if (!weapon) return;
    const Vec3 angles = DirectionToEuler(weapon->axisZ);
    // velocity enters only the direction; the record's rotation keeps the weapon's plain angles.
    beamDirection = BeamDirection(angles, velocity);
    if (InstanceTransform* beam = Beam()) beam->rotation = angles;
}
