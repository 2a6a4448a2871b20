#pragma once
// C_WeaponRampageLaser: component type 42, key "WeaponRampageLaser". The hive boss's beam
// cage. Fire sends beamCount glowing carriers ("Laser", dilatable) out of the weapon in random
// directions; when a carrier's travel time is over it stops and the long laser riding on it
// (a "LaserJson" beam prefab, mounted on the carrier) fires every frame towards a random point
// 20000 to 80000 units around the boss, unless its first ray meets "Character" or the boss.
// The boss drives it: Fire, CancelBeams, HideBeams. The weapon updates before the long lasers
// (type 42 before 43), so each Fire reaches its beam in the same frame. Directions and
// distances come from the game's 15-bit generator, per carrier in the order: the three of the
// launch direction, the distance, the three of the target direction. beamCount is
// int(lifespan / firerate x projectileCount), bounded to 0..MAX_BEAMS with one line. A beam
// prefab that is refused or missing gives the loader's line once, and the cage runs beamless.
#include <string>
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponLongLaser;

class C_WeaponRampageLaser : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponRampageLaser;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    // "velocity", "lifespan", "firerate", "projectileCount", "laserDuration", "randminradius",
    // "randmaxradius".
    Json::Value Serialize(bool onlyChanged) override;

    bool Fire(); // Launches every carrier when the cooldown is over
    void HideBeams();
    void CancelBeams();

    static constexpr int MAX_BEAMS = 256;         // Largest cage
    static constexpr float BEAM_SPEED = 35000.0f; // Written into every beam's long laser
    static constexpr float TARGET_NEAREST = 20000.0f;
    static constexpr float TARGET_SPREAD = 60000.0f; // Targets lie up to this beyond the nearest

    struct BeamTarget
    {
        Vec3 point;
        bool blocked = false; // The first ray met the ship or the boss
        bool fired = false;   // The arrival test has run
    };

    float carrierScale = 500.0f;
    Vec3 color{0.75f, 0.5f, 1.5f};
    float damage = 25.0f; // Given to every beam at Initialize
    float firerate = 0.25f;
    float cooldownPeriod = 0.25f; // laserDuration + firerate
    float projectileCount = 1.0f;
    float laserDuration = 5.0f;
    float randminradius = 20000.0f; // Read and kept; the targets use TARGET_NEAREST
    float randmaxradius = 50000.0f; // Read and kept; the targets use TARGET_SPREAD
    std::string laserJson = "Enemy_Weapon_LongLaser.json";
    int beamCount = 0;
    float cooldown = 0.0f;
    std::vector<Vec3> carrierVelocities; // Units per second
    std::vector<float> travelTimes;
    std::vector<int> beamObjects; // -1 where the beam prefab gave no long laser
    std::vector<int> carrierObjects;
    std::vector<BeamTarget> beamTargets;

private:
    int BoundedBeamCount() const;
    int MakeCarrier() const;
    int MakeBeam(int carrier) const;
    C_WeaponLongLaser* Laser(size_t i) const;
    void Launch(size_t i, const Vec3& from, const Vec3& forward, const Vec3& centre, const Vec3& drift);
    // Moves or fires carrier i; returns its time factor.
    float StepCarrier(size_t i, float dt, float timeScale);
    void Arrive(size_t i, float dt);
    // The arrival ray from the beam along d against object's collider, moved as its body moves.
    bool RayMeets(int object, const Vec3& from, const Vec3& d, const C_WeaponLongLaser& laser, float dt) const;
    mutable bool shipMissingSaid = false;
};
