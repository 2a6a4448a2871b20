#include "weapons/C_WeaponMachineGun.h"

#include <string>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"

namespace
{
constexpr const char* BURST_PREFAB = "EmitterGroupMachineGun.json";
constexpr float FLASH_AHEAD = 100.0f; // Units a lit flash sits ahead of its muzzle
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
    // Meant: "firerate" only sized the ring; shots always leave SHOT_INTERVAL apart, so the
    // basic gun keeps one rhythm on every level and the key buys more shots in flight.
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

void C_WeaponMachineGun::Initialize() { StartRing(*this, hitEffects); }

void C_WeaponMachineGun::Update(float dt)
{
    StepRing(
        dt, ringSize, cooldown, [this] { Fire(); },
        [this](int slot, float step, float timeScale) { UpdateSlot(slot, step, timeScale); });
}

void C_WeaponMachineGun::UpdateSlot(int slot, float dt, float timeScale)
{
    // Meant: slots 0, 3, 6 ... fly silent; a travel voice on every one of 20 shots a second
    // would take the mixer's voices from everything else.
    const FlownSlot flown = FlyRingSlot(*this, slot, dt, timeScale, slot % travelSoundInterval != 0);
    if (!flown.record) return;
    const Vec3 point = flown.record->position;
    HitScanStep step;
    step.point = point;
    step.objectStep = flown.velocity * (dt * timeScale);
    step.instanceStep = flown.velocity * dt; // Meant: unscaled sweep (C_WeaponBase.h)
    // Meant: the scan goes on after a strike, so one shot can strike several targets and
    // clear a lane through a packed swarm, which the swarms' sizes are tuned with.
    HitScan(step, [&](const Strike& strike) { StrikeFromSlot(slot, strike, point); });
    if (RunDownLifetime(*this, slot, dt * timeScale)) RetireRingSlot(*this, slot);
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
    RetireRingSlot(*this, slot);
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
    // Meant: only shots that leave the next slot off the interval's multiples sound: one in
    // three is silent, like the travel voices, for the same share of the mixer.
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
