#pragma once
// C_WeaponSingularityGun: component type 39, key "WeaponSingularityGun". A special weapon of
// the player's ship: a press of the right button (or the pad's B) sends a black sphere, paid
// with "onFireEnergyCost". The sphere flies until it touches a target or "lifespan" runs out,
// then stops and is a singularity for "secondarylifespan" seconds: it swells towards
// "MagnetSize", pulls the target bodies and instanced bodies within "MagnetRadius" towards
// itself (through their opposingForce), deals "damage" every frame to each unit in its core
// ("MagnetSize"; a boss takes a tenth) and retires instances that reach the core. Then it
// shrinks by a fifth per frame and its slot is free once it is smaller than 0.1.
// A ring slot holds one shot from flight to the end of its shrink: int((secondarylifespan +
// lifespan) / firerate) + 1 slots, bounded with one line. Load makes the shot object "Laser"
// (records, "Trigger" voices, a sphere), a light per slot and one
// "EmitterGroupSingularity.json" group per slot. Objects pending destruction are left alone.
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponSingularityGun : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponSingularityGun;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    bool Fire(); // One shot when energy and cooldown allow; true when it left

    float shotScale = 50.0f;
    float damage = 10.0f;           // "damage": per frame to a unit in the core
    float firerate = 1.0f;          // "firerate": seconds between shots
    float secondarylifespan = 3.0f; // "secondarylifespan": seconds a singularity lives
    float MagnetRadius = 10000.0f;  // "MagnetRadius": radius of the pull
    float MagnetForce = 10.0f;      // "MagnetForce": strength of the pull
    float MagnetSize = 250.0f;      // "MagnetSize": the scale it grows to, and its core
    int ringSize = 1;
    int projectileObject = -1; // "Laser"
    std::vector<int> slotLights;
    std::vector<std::vector<int>> effectGroups; // Per slot
    int ringIndex = 0;
    float cooldown = 0.0f;
    std::vector<Vec3> projectileVelocities;  // Per slot, units per second
    std::vector<float> projectileLifetimes;  // Per slot, flight seconds left; negative once a singularity
    std::vector<float> singularityLifetimes; // Per slot, singularity seconds left

private:
    void StepSlot(int slot, float dt, float timeScale);
    void Fly(int slot, InstanceTransform& shot, float dt, float timeScale);
    bool Touches(int object, const Vec3& point, const Vec3& objectStep, const Vec3& instanceStep) const;
    void Pull(int slot, InstanceTransform& shot, float dt);
    void PullBody(int object, const Vec3& centre, const Vec3& step);
    void PullInstances(int object, const Vec3& centre, const Vec3& step);
    void RunTimers(int slot, InstanceTransform& shot, float dt, float timeScale);
};
