/*
 * Turns the Vanguard's orientation into a ring of missiles and keeps the launcher's settings
 * copied into its stock. Load reads the settings, PostInitialize finds the Vanguard and passes
 * them to the missiles of the C_Spawner on the same object, and Fire spawns and aims a salvo. The
 * ready flag links Fire and Update: Fire clears it, Update counts coolTimer down and sets it
 * again. Missiles hold copies, so a launch, boost or fuse setting changed later needs
 * ApplySettings or its setter to reach them.
 */
#include "enemies/C_MissileSpawner.h"

#include <cmath>
#include <limits>
#include <vector>

#include "combat/WeaponKeys.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_Missile.h"
#include "enemies/C_Spawner.h"

namespace
{
constexpr const char* VANGUARD = "Vanguard";
constexpr float TURN_STAGGER = 0.2f; // Seconds more turning per place in the salvo
constexpr float DEGREES = 3.1415927f / 180.0f;

// v turned by degrees about the unit axis k (Rodrigues).
Vec3 Rotate(const Vec3& v, const Vec3& k, float degrees)
{
    const float c = std::cos(degrees * DEGREES);
    const float s = std::sin(degrees * DEGREES);
    // k must have length 1. The last term keeps the part of v that lies along k: with v equal to k
    // the result is v at every angle.
    return v * c + Cross(k, v) * s + k * (Dot(k, v) * (1.0f - c));
}
} // namespace

void C_MissileSpawner::Load()
{
    if (config.isNull()) return;
    ReadString(config, "target", target);
    ReadFiniteKey(*this, "missileDamage", missileDamage);
    ReadFiniteKey(*this, "launchForce", launchForce);
    ReadFiniteKey(*this, "boostforce", boostforce);
    ReadFiniteKey(*this, "turnForce", turnForce);
    ReadFiniteKey(*this, "baseLaunchTime", baseLaunchTime);
    ReadFiniteKey(*this, "baseTurnTime", baseTurnTime);
    ReadFiniteKey(*this, "turnRate", turnRate);
    ReadFiniteKey(*this, "boostDecayDuration", boostDecayDuration);
    ReadFiniteKey(*this, "baseBoostCorrection", baseBoostCorrection);
    ReadFiniteKey(*this, "baseFuseTime", baseFuseTime);
    ReadBoundedCount(*this, "missileNumber", missileNumber, std::numeric_limits<int>::min(), MAX_MISSILES);
    if (missileNumber < 1)
        Console::Warning("MissileSpawner : \"" + OwnerName(*this) + "\" missileNumber " +
                         std::to_string(missileNumber) + " is below 1, no salvo");
    ReadFiniteKey(*this, "missileRadius", missileRadius);
    ReadFiniteKey(*this, "baseCoolTime", baseCoolTime);
    ReadFiniteKey(*this, "offsetAngle", offsetAngle);
}

// The place counts stock entries without a C_Missile too, so it matches the index in spawnObjects.
// Without a C_Spawner on this object nothing is visited.
template <typename Visit>
void C_MissileSpawner::ForEachStocked(Visit visit)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Spawner* spawner = om->GetComponentOf<C_Spawner>(owner);
    if (!spawner) return;
    int place = 0;
    for (const int object : spawner->spawnObjects)
    {
        if (C_Missile* missile = om->GetComponentOf<C_Missile>(object)) visit(place, *missile);
        ++place;
    }
}

void C_MissileSpawner::PostInitialize()
{
    coolTimer = baseCoolTime;
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* self = Owner();
    if (const GameObject* root = self ? om->GetObject(self->groupRoot) : nullptr)
        for (const int member : root->members)
            if (const GameObject* o = om->GetObject(member); o && o->name == VANGUARD) vanguardObject = member;
    if (vanguardObject == -1)
        Console::Warning("MissileSpawner : \"" + OwnerName(*this) + "\" has no \"Vanguard\" in its group, stays idle");
    SetFuseTime(baseFuseTime);
    SetTurnTime(baseTurnTime);
    ApplySettings();
}

void C_MissileSpawner::Update(float dt)
{
    // Meant: frame time as it comes: the cool-down runs while paused or slowed, so the
    // salvos keep the clock's rhythm whatever the time scale, and one may wait at a resume.
    if (!ready) coolTimer -= dt;
    // While ready, the timer rests at baseCoolTime. Overshoot is dropped at the reset: with 2.0 s
    // and updates of 0.75 s, ready returns on the third update, after 2.25 s.
    if (coolTimer <= 0.0f)
    {
        ready = true;
        coolTimer = baseCoolTime;
    }
}

void C_MissileSpawner::SetFuseTime(float v)
{
    baseFuseTime = v;
    ForEachStocked([v](int, C_Missile& missile) { missile.fuseTime = v; });
}

void C_MissileSpawner::SetTurnTime(float v)
{
    baseTurnTime = v;
    ForEachStocked(
        [v](int place, C_Missile& missile) { missile.turnTime = static_cast<float>(place) * TURN_STAGGER + v; });
}

void C_MissileSpawner::ApplySettings()
{
    ForEachStocked([this](int place, C_Missile& missile) {
        missile.launchForce = launchForce;
        missile.boostforce = boostforce;
        missile.turnForce = turnForce;
        missile.launchTime = baseLaunchTime;
        missile.fuseTime = baseFuseTime;
        missile.baseBoostCorrection = baseBoostCorrection;
        missile.boostDecayDuration = boostDecayDuration;
        missile.turnRate = turnRate;
        missile.damage = missileDamage;
        missile.radius = missileRadius;
        // The stagger here follows the place in the stock, while Fire overwrites it with the place
        // in the salvo. The eighth stocked missile gets 1.4 s extra here, but 0.2 s once it has
        // gone out second in a salvo.
        missile.turnTime = static_cast<float>(place) * TURN_STAGGER + baseTurnTime;
    });
}

bool C_MissileSpawner::Fire()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* vanguard = om->GetComponentOf<C_Transform>(vanguardObject);
    C_Spawner* spawner = om->GetComponentOf<C_Spawner>(owner);
    // missileNumber is tested before it divides below. Every refusal comes before any change, so a
    // false answer leaves ready and the cool-down as they were.
    if (!ready || missileNumber < 1 || !vanguard || !spawner) return false;
    const float step = 360.0f / static_cast<float>(missileNumber);
    // This changes the Vanguard's own transform, because Rotate needs unit axes.
    vanguard->axisY.Normalize();
    vanguard->axisZ.Normalize();
    const Vec3 y = vanguard->axisY;
    const Vec3 z = vanguard->axisZ;
    // With perpendicular axes, 90 degrees gives Cross(y, z), so the salvo leaves sideways; 0 would
    // leave every missile pointing along z.
    const Vec3 leaning = Rotate(z, y, offsetAngle);
    const std::vector<int> spawned = spawner->Spawn(missileNumber);
    for (size_t c = 0; c < spawned.size(); ++c)
    {
        // Five missiles make a step of 72 degrees: 0, 72, 144, 216 and 288. The step comes from
        // missileNumber, not from how many were spawned, so three out of five take 0, 72 and 144
        // and leave the rest of the ring empty.
        const Vec3 d = Rotate(leaning, z, static_cast<float>(c) * step);
        if (C_Transform* transform = om->GetComponentOf<C_Transform>(spawned[c]))
        {
            transform->rotation = DirectionToEuler(d);
            transform->useQuaternion = false;
        }
        // Governs the missile's next spawn: this one copied its turnTime when it was spawned.
        if (C_Missile* missile = om->GetComponentOf<C_Missile>(spawned[c]))
            missile->turnTime = static_cast<float>(c) * TURN_STAGGER + baseTurnTime;
    }
    // Meant: true and cooling down even when the stock had nothing free, so a launcher whose
    // missiles are all still out skips a salvo instead of firing one early as they come back.
    ready = false;
    return true;
}

// onlyChanged has no effect, and changes to settings other than baseFuseTime do not show in the
// result.
Json::Value C_MissileSpawner::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["baseFuseTime"] = baseFuseTime;
    return out;
}
