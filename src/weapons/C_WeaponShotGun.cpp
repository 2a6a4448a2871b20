#include "weapons/C_WeaponShotGun.h"

#include <string>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"

namespace
{
constexpr const char* BURST_PREFAB = "EmitterGroupShotGun.json";
constexpr float FLASH_AHEAD = 200.0f; // Units the flash sits ahead of the weapon
constexpr float TRAIL_WIDTH = 10.0f;
constexpr float TRAIL_TAPER = 0.65f;
constexpr int TRAIL_SAMPLES = 20;  // Ten segments
constexpr int SHOT_VARIATIONS = 2; // "ShotGun" and "ShotGun1"
const Vec3 ENEMY_BURST(1.0f, 0.0f, 0.0f);

// Meant: only these exact tags burst red; "EnemyBoss" and the like get the gun's colour,
// which the bosses' own red glow would otherwise swallow.
bool IsRedTag(const std::string& tag) { return tag == "Enemy" || tag == ENEMY_DONT_SAVE_TAG; }

// A deviation of up to SPREAD degrees either way: +SPREAD for a draw of 0.
float Deviation() { return C_WeaponShotGun::SPREAD - 2.0f * C_WeaponShotGun::SPREAD * GameRand01(); }
} // namespace

void C_WeaponShotGun::Load()
{
    ReadGunKeys(color, firerate);
    if (!config.isNull()) ReadFinite("damage", damage);
    ringSize = RingSize(firerate) * PELLETS;
    if (ringSize > MAX_RING_SLOTS) ringSize = MAX_RING_SLOTS - MAX_RING_SLOTS % PELLETS;
    projectileObject = MakeProjectileObject(ringSize, color, "");
    AddShotTrails(projectileObject, color, TRAIL_WIDTH, TRAIL_TAPER, TRAIL_SAMPLES, false);
    LoadIfSpawned(projectileObject);
    flashObject = MakeFlashObject(color);
    flashScale = Vec3(flashSize, flashSize, flashSize);
    slotLights = MakeSlotLights(ringSize, color, "Laser");
    hitEffects.clear();
    for (int i = 0; i < ringSize; ++i) hitEffects.push_back(InstantiateEffectGroup(BURST_PREFAB, "Shogun_Particle"));
}

void C_WeaponShotGun::Initialize() { StartRing(*this, hitEffects); }

void C_WeaponShotGun::Update(float dt)
{
    StepRing(
        dt, ringSize, cooldown, [this] { Fire(); },
        [this](int slot, float step, float timeScale) { UpdateSlot(slot, step, timeScale); });
}

void C_WeaponShotGun::UpdateSlot(int slot, float dt, float timeScale)
{
    const FlownSlot flown = FlyRingSlot(*this, slot, dt, timeScale, true);
    if (!flown.record) return;
    const Vec3 point = flown.record->position;
    HitScanStep step;
    step.point = point;
    step.objectStep = flown.velocity * (dt * timeScale);
    step.instanceStep = flown.velocity * dt; // Meant: unscaled sweep (C_WeaponBase.h)
    // Meant: a retiring swarm member can be struck again, so every pellet of a volley that
    // lands on a swarm feeds the energy, as the gun's gain is priced.
    step.includePending = true;
    HitScan(step, [&](const Strike& strike) { StrikeFromSlot(slot, strike, point); });
    if (RunDownLifetime(*this, slot, dt * timeScale)) RetireRingSlot(*this, slot);
}

void C_WeaponShotGun::StrikeFromSlot(int slot, const Strike& strike, const Vec3& point)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* target = om->GetObject(strike.object);
    if (!target) return;
    if (strike.instance < 0)
        if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(strike.object)) vital->TakeDamage(damage, point);
    const Vec3 colour = IsRedTag(target->tag) ? ENEMY_BURST : color;
    GainEnergy();
    PlayHitEffect(slot, point, colour);
    if (strike.instance >= 0)
        if (C_TransformInstance* members = om->GetComponentOf<C_TransformInstance>(strike.object))
            members->DeactivateInstance(strike.instance);
    RetireRingSlot(*this, slot);
}

bool C_WeaponShotGun::Fire()
{
    if (cooldown > 0.0f) return false;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    if (OwnerObject() < 0 || !weapon || !records) return false;
    GainEnergy(); // Once for the whole volley
    const Vec3 aim = DirectionToEuler(weapon->axisZ);
    for (int pellet = 0; pellet < PELLETS; ++pellet)
    {
        // Meant: a slot is taken over whether or not its last pellet still flies: when
        // "lifespan" outlasts the ring the oldest pellets go, never part of a volley.
        FirePellet(ringIndex, aim);
        ringIndex = ringIndex + 1 < ringSize ? ringIndex + 1 : 0;
    }
    cooldown = firerate;
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
    {
        sound->audioName = "ShotGun";
        sound->diffVari = true;
        sound->numOfVari = SHOT_VARIATIONS;
        sound->playedOnce = false;
        sound->play = true;
    }
    return true;
}

void C_WeaponShotGun::FirePellet(int slot, const Vec3& aim)
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(projectileObject);
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    const size_t i = static_cast<size_t>(slot);
    if (!records || !weapon || i >= records->instances.size() || i >= projectileVelocities.size()) return;
    records->ActivateInstance(slot);
    InstanceTransform& record = records->instances[i];
    record.position = weapon->position;
    // The draws go roll, yaw, pitch: a, b, c in that order.
    const float roll = Deviation();
    const float yaw = Deviation();
    const float pitch = Deviation();
    record.rotation = Vec3(aim.x + pitch, aim.y + yaw, roll);
    record.scale = Vec3(projectileWidth, projectileWidth, velocity);
    projectileVelocities[i] = EulerToMatrix(record.rotation).TransformDirection(Vec3(0.0f, 0.0f, velocity)) +
                              OwnerVelocity() * TICKS_PER_SECOND;
    projectileLifetimes[i] = lifespan;
    SetObjectActive(flashObject, true);
    if (C_Transform* flash = om->GetComponentOf<C_Transform>(flashObject)) flash->scale = flashScale;
    if (i < slotLights.size())
        if (GameObject* light = om->GetObject(slotLights[i])) light->Activate();
}

void C_WeaponShotGun::LateUpdate(float dt)
{
    ShrinkFlash(flashObject, owner, flashShrink * dt * TimeScale(), 0.0f, FLASH_AHEAD);
}

void C_WeaponShotGun::PlayHitEffect(int slot, const Vec3& position, const Vec3& colour)
{
    // Colours before or after the restart come to the same: an emitter's restart keeps them.
    if (slot >= 0 && static_cast<size_t>(slot) < hitEffects.size())
        PlayEffectGroup(hitEffects[static_cast<size_t>(slot)], position, &colour);
}

Json::Value C_WeaponShotGun::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out = BaseKeys();
    out["firerate"] = firerate;
    out["damage"] = damage;
    return out;
}
