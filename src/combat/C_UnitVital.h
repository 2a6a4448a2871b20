#pragma once
// C_UnitVital: component type 10, key "UnitVital". The health of a unit (the ship, enemies,
// projectiles, boss parts, modules, props) and the one way in for damage.
//
// Contract:
// - TakeDamage lowers a sibling C_Shield first (the overflow reaches health); a vanguard's
//   cone weakens hits from the front and bursts its weak-point group at the hit point;
//   invulnerable units change nothing. It answers false when the unit is dead, invulnerable
//   or the cone took the hit.
// - At zero health a unit falls: onFall when set (the missions fail the mission on the ship
//   and let it die once; a part of the final boss with a charge laser is disabled instead),
//   else it dies: death sound by tag and name, camera shake by distance, then onDeath (by
//   default: bDead, and the owner is destroyed).
// - The camera shake goes through the ship's onShake, which its chase camera sets: without
//   a ship or a chase camera nothing shakes.
// - Hits on units without a shield pulse every free hit marker unless noHitFeedback is set.
// - On "Character" only: the hull voice warnings, the low-health alarm and Heal's alarm stop.
//   Without a "SevrinaEnergy" sound the warnings are silent, with one line.
// - onFall and onDeath get the owner's object index: a callback must not capture a
//   component. Initialize resets onDeath only; onFall and onShake are set once per level.
// Interface changes:
// 2026-12-26 Before: health, maxHealth (key "health"); TakeDamage returned nothing; an empty
//            onDeath destroyed the owner.
//            After: healthPoint, maxHP (keys "healthPoint", "maxHP"); TakeDamage answers
//            whether the hit counted; Initialize sets onDeath to DefaultOnDeath.
// 2026-12-27 Before: the mission failure, the charge-laser parts and the camera shake were
//            called from here. After: onFall and the ship's onShake, set by those who react.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_UnitVital : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_UnitVital;
    using DeathCallback = std::function<void(int ownerObject)>;
    using ShakeCallback = std::function<void(float shake)>;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    // Damage of amount hit at hitPoint (world space); see the contract above.
    bool TakeDamage(float amount, const Vec3& hitPoint);
    // Plain damage: no dead test, shield, cone, invulnerability or voice; dies on every
    // call that leaves health at 0 (only the ship falls: a boss part dies outright).
    void TakeDirectDamage(float amount);
    void Die();            // Death sound, camera shake, onDeath
    void DefaultOnDeath(); // bDead, and the owner is destroyed
    void Heal(float amount);
    void ShowHitMarker(); // Starts every free marker instance

    int markerCount = 5;                           // Hit-marker instances
    bool bDead = false;                            // Set by the default death callback
    float healthPoint = 100.0f;                    // "healthPoint"; set to maxHP at start
    float maxHP = 100.0f;                          // "maxHP"
    float markerGrowth = 1.5f;                     // End scale of a pulse relative to its start
    float markerDuration = 0.3f;                   // Seconds of scaled time a pulse lasts
    DeathCallback onDeath;                         // Set to DefaultOnDeath by Initialize
    DeathCallback onFall;                          // In place of Die at zero health; empty: Die
    ShakeCallback onShake;                         // On the ship only: sets its chase camera's shake
    bool isVanguard = false;                       // "isVanguard": a directional shield
    int shieldFacingObject = -1;                   // Object whose local Z the cone faces; -1 none
    float shieldDegree = 45.0f;                    // Half-angle of the cone, degrees
    float shieldReduction = 0.6f;                  // "shieldReduction": fraction the cone removes
    std::vector<std::vector<int>> weakPointBursts; // Member lists of the burst groups
    float shakeDistance = 20000.0f;                // A death closer than this to the ship shakes the camera
    bool invulnerable = false;                     // TakeDamage changes nothing
    bool noHitFeedback = false;                    // No marker on hits, no shake at death
    int markerObject = -1;                         // "UnitVital_Mesh"
    std::vector<Vec3> markerStartScale;            // Per marker: scale at the start of its pulse
    std::vector<Vec3> markerEndScale;              // Per marker: scale at the end of its pulse
    std::vector<float> markerTime;                 // Per marker: seconds of scaled time into its pulse
    bool voiceLatch = false;                       // Alternating latch of the hull warnings

private:
    void ReadConfig();
    void LoadMarker();
    void LoadWeakPointBurst();
    void UpdateMarkers(float scaledDt);
    bool ConeTakesHit(const Vec3& hitPoint) const; // Needs a facing object
    void PlayWeakPointBurst(const Vec3& hitPoint);
    void WarnHull();
    void Fall(); // onFall, or Die without one
    void PlayDeathSound();
    void ShakeCamera() const;

    bool hullVoiceReported = false; // A missing "SevrinaEnergy" was named once
};
