#pragma once
// C_WeaponEnemyNebulus: component type 47, key "WeaponEnemyNebulus". The turrets' homing
// launcher: the enemy twin of C_WeaponNebulus without lock-on, markers, energy or input.
// - Launch(-1) aims one missile at every active object in range (closer than maxDistance)
//   whose tag contains targettag or whose name is "Character" (not while in ally mode), at
//   most as many as there are missile records and hit bursts; Launch(i) aims at object i.
//   While a salvo flies Launch refuses; a launch with no target still starts the flight time.
// - Missile k chases target k: a strike deals damage, shows a red burst, retires the record
//   and records a contact (kind 0, the missile's velocity as its point) under the target's own
//   index. Retiring (pending) records take no part; a missile on its aim point gets no force.
// - Between salvos it tints its turret (the first object of its group, a C_Cannon): a
//   hostile one glows redder as it recharges, a converted one in its converted colour.
// - Its timers run with the turret awake and follow the missiles' time scales.
// The hit bursts are scaled from the prefab's values each time, so a second Initialize or
// toggle never compounds; ToggleAllyMode turns ally mode on.
// A launcher without a C_Cannon group root prints one line at its first Initialize.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Particle;
struct InstanceBody;
struct InstanceTransform;

class C_WeaponEnemyNebulus : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponEnemyNebulus;
    static constexpr int MAX_SLOTS = 1024; // Largest "maxcount"

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    bool Launch(int target); // -1: every object the search finds
    void ToggleAllyMode();
    void PlayHitEffect(int slot, const Vec3& position, const Vec3& colour);

    int maxcount = 4;                         // "maxcount": hit-burst groups, one per missile slot
    float delay = 0.01f;                      // "delay": kept with the settings
    float missileLifetime = 1.0f;             // "missileLifetime": seconds a salvo flies; sets the glow
    float rechargeRate = 0.1f;                // "rechargeRate": kept with the settings
    float missileSpeed = 2000.0f;             // "missileSpeed": steering force
    std::string targettag = "Allies";         // "targettag"
    bool allyMode = false;                    // No object is a target by the name "Character"
    std::vector<int> salvoTargets;            // The salvo in flight; target k is chased by missile k
    float damage = 5.0f;                      // "damage"
    bool bHoming = false;                     // "bHoming": a salvo is in flight
    float flightTimer = 0.0f;                 // Flight left; between salvos it runs on to -2 for the glow
    float maxDistance = 30000.0f;             // "maxDistance"
    int missileObjects[2] = {-1, -1};         // "Nebulus_Mesh" objects; salvos leave from the first
    float available = 100.0f;                 // "available": kept with the settings
    std::vector<std::vector<int>> hitEffects; // Per missile slot, one burst group's members
    int turretObject = -1;                    // The turret whose mesh is tinted and whose C_Cannon is read
    float bulletScale = 100.0f;               // "bulletScale": x and y scale of a missile
    float bulletLength = 200.0f;              // "bulletLength": z scale of a missile

private:
    // A burst member's settings as its prefab loaded them.
    struct BurstBase
    {
        int member = -1;
        int spawnCount = 0;
        Vec3 positionOffset, sizeOffset, minScaleStart, maxScaleStart, minScaleEnd, maxScaleEnd;
        float minVelocityStart = 0.0f, maxVelocityStart = 0.0f, minVelocityEnd = 0.0f, maxVelocityEnd = 0.0f;
    };
    void ScaleBursts(float factor, float scaleFactor, bool restart);
    static void Restore(C_Particle& particle, const BurstBase& base);
    int SlotCount() const; // Salvo cap: missile records and burst groups
    void FlyMissile(int m, int k, float dt, float timeScale, float& slowest);
    void TintTurret();

    std::vector<BurstBase> burstBases; // Taken at the first Initialize
    bool turretReported = false;       // The missing turret's line was printed
};
