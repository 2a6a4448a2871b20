#pragma once
// C_WeaponChargeLaser: component type 36, key "WeaponChargeLaser"; a final-boss part's beam.
// The boss sets `firing` (with chargeDuration) to start a charge and `rearm` to restore a
// disabled part. At PostInitialize it takes over the fall of the part's health: on a part
// of "Destroyer" other than "BossLaser_VitalOrgan" an empty health sets `disabled` instead
// of killing the part.
// - Charging: the part swells, and every frame the aim point follows "Character" with a
//   lead of 10 x its body's velocity and a jitter of up to 10 x its speed per axis (three
//   draws of the game's generator, x, y, z); past 2 s the feedback particles stream.
// - Shooting: the beam grows from the muzzle towards the last aim point; the first frame in
//   which its ray has a collider target deals one hit and ends the shot, as does the full
//   length. The ray includes the boss itself, which stops the beam but takes no damage.
// - Disabled: red, no charge and no shot, until re-armed (healed to full, look restored).
// Nothing happens while paused or while the owner (the mount's target) is missing,
// inactive or pending. A part without a C_UnitVital is reported once: nothing can disable it.
// A refused or missing beam prefab leaves the part without a beam: it charges but never strikes.
#include <string>
#include <vector>

#include "core/ComponentType.h"
#include "physics/CollisionQueries.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponChargeLaser : public C_WeaponBase
{
public:
    C_WeaponChargeLaser(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_WeaponChargeLaser;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    void UpdateAlways(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    void Fire(float dt); // One frame of the charge or the shot; Update calls it while firing
    void EndShot();      // The beam hides and the part gets its scale back

    int laserObject = -1;
    float size = 250.0f;                                  // "size": beam width; half of it is the ray's radius
    Vec3 color{0.5f, 0.0f, 0.0f};                         // "color": kept with the settings
    float damage = 10.0f;                                 // "damage": the one hit that ends a shot
    float firerate = 0.25f;                               // "firerate": kept with the settings
    float maxLength = 100000.0f;                          // Full length of the beam
    float length = 0.0f;                                  // Current length
    float travelSpeed = 60000.0f;                         // Growth in units per second
    Vec3 beamDirection;                                   // Unit direction of the beam
    float hitDistance = 0.0f;                             // Muzzle to the hit on hitObject, along the beam
    int hitObject = -1;                                   // Collider the beam reaches this frame
    std::vector<ColliderRef> hitInstances;                // Swarm members the beam crosses this frame
    bool firing = false;                                  // Set by the boss: charge, then shoot
    Vec3 aimPoint;                                        // Where the shot goes, renewed every charging frame
    bool disabled = false;                                // Zero health on the final boss: red and unable to fire
    bool rearm = false;                                   // Set by the boss: heal and restore a disabled part
    float chargeTime = 0.0f;                              // Scaled seconds of the current charge
    float chargeDuration = 3.0f;                          // Length of the charge; written by the boss
    std::vector<std::vector<int>> emitterMembers;         // Per feedback group, its members
    int playerObject = -1;                                // "Character", found at PostInitialize
    int instanceCount = 1;                                // One feedback group
    std::string lasermesh = "Boss_ChargeLaser_Mesh.json"; // "lasermesh": the beam's prefab
    Vec3 savedDiffuse;                                    // The part's mesh colours and scale, kept at PostInitialize
    Vec3 savedEmissive;
    Vec3 savedScale;
    float chargeGrowth = 50.0f; // Swelling over a charge: about a tenth of this per axis

private:
    Vec3 Muzzle() const;
    void AimAt(const Vec3& direction);
    void Charge(float dt, float timeScale);
    void TrackPlayer();
    void StreamFeedback(float dt);
    void Shoot();
    void ShowDisabled();
    void Rearm();
    void Grow(float dt);
    void StrikeTarget();
};
