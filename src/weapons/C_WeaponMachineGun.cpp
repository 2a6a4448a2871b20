#include "weapons/C_WeaponMachineGun.h"

#include <string>

#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_TransformInstance.h"
#include "weapons/C_UnitVital.h"

namespace
{
constexpr const char* BURST_PREFAB = "EmitterGroupMachineGun.json";
constexpr float FLASH_AHEAD = 100.0f;      // Units a lit flash sits ahead of its muzzle
constexpr float STRETCH_PER_SPEED = 0.01f; // Sphere length per unit of speed in flight
const Vec3 ENEMY_BURST(1.0f, 0.0f, 0.0f);
// A shot 5 wide is a pixel or two from the chase camera at 1280 x 720: each one leaves a
// tracer, crossed so that it shows from behind, as wide as the muzzles are apart.
constexpr float TRAIL_WIDTH = 25.0f;
constexpr float TRAIL_TAPER = 0.65f; // As the spread gun's pellets
constexpr int TRAIL_SAMPLES = 20;    // Ten segments
} // namespace

void C_WeaponMachineGun::Load()
{
    ReadGunKeys(color, firerate);
    ringSize = RingSize(firerate);
    CreateObjects();
    // Meant: "firerate" only sized the ring; shots always leave SHOT_INTERVAL apart.
    firerate = SHOT_INTERVAL;
}

void C_WeaponMachineGun::CreateObjects()
{
    projectileObject = MakeProjectileObject(ringSize, color, "WeaponTravel");
    AddShotTrails(projectileObject, color, TRAIL_WIDTH, TRAIL_TAPER, TRAIL_SAMPLES, true);
    LoadIfSpawned(projectileObject);
    for (Flash& flash : flashes)
    {
        flash.object = MakeFlashObject(color);
        flash.scale = Vec3(flashSize, flashSize, flashSize);
    }
    slotLights = MakeSlotLights(ringSize, color, "Laser PEW");
    hitEffects.clear();
    for (int i = 0; i < ringSize; ++i) hitEffects.push_back(InstantiateEffectGroup(BURST_PREFAB, "Lightning_Particle"));
}

void C_WeaponMachineGun::Initialize()
{
    StartRing(ringSize, projectileVelocities, projectileLifetimes, projectileObject, slotLights, hitEffects);
}

void C_WeaponMachineGun::Update(float dt)
{
    StepRing(
        dt, ringSize, cooldown, [this] { Fire(); },
        [this](int slot, float step, float timeScale) { UpdateSlot(slot, step, timeScale); });
}

void C_WeaponMachineGun::UpdateSlot(int slot, float dt, float timeScale)
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    InstanceTransform* flying = FlySlot(records, slot, projectileVelocities, slotLights, dt * timeScale);
    if (!flying) return;
    InstanceTransform& record = *flying;
    const size_t i = static_cast<size_t>(slot);
    const Vec3 velocity = projectileVelocities[i];
    const Vec3 point = record.position;
    // Meant: slots 0, 3, 6 ... fly silent.
    if (slot % travelSoundInterval != 0)
        if (C_SoundInstance* voices = om->GetComponentOf<C_SoundInstance>(projectileObject))
            voices->RequestVoice(slot, point);
    record.scale.z = this->velocity * timeScale * STRETCH_PER_SPEED;
    HitScanStep step;
    step.point = point;
    step.objectStep = velocity * (dt * timeScale);
    step.instanceStep = velocity * dt; // Meant: instances are swept over the unscaled step
    // Meant: the scan goes on after a strike, so one shot can strike several targets.
    HitScan(step, [&](const Strike& strike) { StrikeFromSlot(slot, strike, point); });
    projectileLifetimes[i] -= dt * timeScale;
    if (projectileLifetimes[i] < 0.0f) RetireSlot(slot);
}

void C_WeaponMachineGun::StrikeFromSlot(int slot, const Strike& strike, const Vec3& point)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* target = om->GetObject(strike.object);
    if (!target) return;
    const Vec3 colour = target->tag.find("Enemy") != std::string::npos ? ENEMY_BURST : color;
    if (strike.instance < 0)
    {
        if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(strike.object)) vital->TakeDamage(damage, point);
        GainEnergy();
        PlayHitEffect(slot, point, colour);
    }
    else
    {
        // Swarm members are retired outright, without damage.
        GainEnergy();
        PlayHitEffect(slot, point, colour);
        if (C_TransformInstance* members = om->GetComponentOf<C_TransformInstance>(strike.object))
            members->DeactivateInstance(strike.instance);
    }
    RetireSlot(slot);
}

void C_WeaponMachineGun::RetireSlot(int slot)
{
    C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject);
    if (records && static_cast<size_t>(slot) < records->instances.size())
        records->instances[static_cast<size_t>(slot)].active = false;
    SetSlotLight(slotLights, slot, false);
}

bool C_WeaponMachineGun::Fire()
{
    if (cooldown > 0.0f) return false;
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    if (OwnerObject() < 0 || !records || !weapon) return false;
    const int r = ringIndex < ringSize ? ringIndex : 0;
    const size_t slot = static_cast<size_t>(r);
    if (slot >= records->instances.size() || slot >= projectileVelocities.size()) return false;
    GainEnergy();
    records->ActivateInstance(r);
    InstanceTransform& record = records->instances[slot];
    if (!nextMuzzle)
    {
        record.position = weapon->position + weapon->axisX * MUZZLE_OFFSET;
        LightFlash(0);
    }
    else
    {
        record.position = weapon->position - weapon->axisX * MUZZLE_OFFSET;
        LightFlash(1);
    }
    nextMuzzle = !nextMuzzle;
    record.rotation = DirectionToEuler(weapon->axisZ);
    record.scale = Vec3(projectileWidth, projectileWidth, velocity);
    projectileVelocities[slot] = EulerToMatrix(record.rotation).TransformDirection(Vec3(0.0f, 0.0f, velocity)) +
                                 OwnerVelocity() * TICKS_PER_SECOND;
    projectileLifetimes[slot] = lifespan;
    SetSlotLight(slotLights, r, true);
    // A live slot taken over restarts at the muzzle.
    ringIndex = r + 1 < ringSize ? r + 1 : 0;
    cooldown = firerate;
    RequestShotSound();
    return true;
}

void C_WeaponMachineGun::LightFlash(int k)
{
    Flash& flash = flashes[static_cast<size_t>(k)];
    ObjectManager* om = ObjectManager::Instance();
    if (GameObject* o = om->GetObject(flash.object)) o->active = true;
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(flash.object)) transform->scale = flash.scale;
}

void C_WeaponMachineGun::RequestShotSound()
{
    C_Sound* sound = ObjectManager::Instance()->GetComponentOf<C_Sound>(owner);
    if (!sound) return;
    sound->audioName = "Laser";
    sound->diffVari = false;
    // Meant: only shots that leave the next slot off the interval's multiples sound.
    if (ringIndex % travelSoundInterval == 0) return;
    sound->playedOnce = false;
    sound->play = true;
}

void C_WeaponMachineGun::LateUpdate(float dt)
{
    const float step = flashShrink * dt * TimeScale();
    ShrinkFlash(flashes[0].object, owner, step, MUZZLE_OFFSET, FLASH_AHEAD);
    ShrinkFlash(flashes[1].object, owner, step, -MUZZLE_OFFSET, FLASH_AHEAD);
}

void C_WeaponMachineGun::PlayHitEffect(int slot, const Vec3& position, const Vec3& colour)
{
    if (slot < 0 || static_cast<size_t>(slot) >= hitEffects.size()) return;
    PlayEffectGroup(hitEffects[static_cast<size_t>(slot)], position, &colour);
}
