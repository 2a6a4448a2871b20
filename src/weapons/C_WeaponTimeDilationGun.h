#pragma once
// C_WeaponTimeDilationGun: component type 40, key "WeaponTimeDilationGun". A special weapon of
// the player's ship: a press of the right button (or the pad's B) places a hexagon field at
// the weapon, paid with "onFireEnergyCost". The field grows to "EffectRadius", holds, and
// collapses in its last second of "secondarylifespan"; one field lives at a time.
// While it lives, each frame:
// - bodies of the target kinds other than 2 and 3 that have a C_UnitVital and lie inside run
//   at "SlowCoefficient" (their rigid body's timeScale) and take the pulse as shader offset;
//   so do instanced bodies of such kinds, record by record (the ship itself never is);
// - a body whose transform is dilatable runs at "SlowCoefficient" wherever it is, and
//   dilatable instance records and dilatable transforms without a body run at it inside the
//   field plus their own size;
// - the audio manager's dilation mode follows whether "Character" is inside.
// Everything given a pulse is kept in slowedTargets once, in the order first slowed; when the
// field ends their offsets go back to 0, and the dilation mode goes off. Leaving the level
// (Deinitialize) during a field switches the mode off too, and Initialize clears the field.
// Load makes three field objects "Laser" (the glowing shell and two distorting shells, each
// with one record per ring slot) and one "EmitterGroupTime.json" group per slot.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponTimeDilationGun : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponTimeDilationGun;

    struct FieldState
    {
        float radius = 0.0f;
        float growth = 0.0f; // The radius step of the next frame
        int instance = 0;    // The record the three meshes use; the slot itself
    };
    struct SlowedTarget
    {
        int object = -1;
        int instance = -1; // -1: the object's own transform
        bool operator==(const SlowedTarget& other) const = default;
    };

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void Deinitialize() override; // A field alive: the dilation mode goes off
    Json::Value Serialize(bool onlyChanged) override;

    bool Fire(); // Places a field when none lives, energy and cooldown allow; true when placed
    // 500 at t <= 0 falling to 0 at t = 0.25 as 500 (4t - 1)^2, then 0.
    static float PulseValue(float t);

    static constexpr int FIELD_OBJECTS = 3;
    static constexpr float PULSE_CYCLE = 0.75f; // Seconds of one pulse cycle, raw time

    float startRadius = 50.0f;
    float firerate = 0.25f;           // "firerate": seconds between fields
    float secondarylifespan = 5.0f;   // "secondarylifespan": seconds a field lives
    float EffectRadius = 5000.0f;     // "EffectRadius": radius the field stops growing at
    float SlowCoefficient = 0.2f;     // "SlowCoefficient": time scale of what it slows
    float StepRadiusIncrement = 7.5f; // Added to the growth step every frame
    float StepRotation = 0.05f;       // Degrees per frame the shells turn
    int ringSize = 1;
    int fieldObjects[FIELD_OBJECTS] = {-1, -1, -1};
    std::vector<std::vector<int>> effectGroups; // Per slot
    int ringIndex = 0;
    bool fieldAlive = false;
    float cooldown = 0.0f;
    std::vector<SlowedTarget> slowedTargets; // Each once, in the order first slowed
    float pulseClock = 0.0f;                 // 0 to PULSE_CYCLE, raw seconds
    std::vector<Vec3> projectileVelocities;  // Per slot, units per second; only lengthens the tests
    std::vector<float> projectileLifetimes;  // Per slot, seconds of field life left
    std::vector<FieldState> fieldStates;

private:
    void StepField(int slot, float dt, float timeScale);
    void GrowOrCollapse(int slot, FieldState& state, const Vec3& centre);
    void ShapeShells(int slot, const FieldState& state);
    void FollowShip(const Vec3& centre, float radius);
    void SlowPass(const Vec3& centre, float radius, const Vec3& step);
    // Returns false when the object has a body pair of either kind, so that the later
    // cases do not apply.
    bool SlowBody(int object, const Vec3& centre, float radius, const Vec3& step, float pulse);
    bool SlowInstancedBodies(int object, const Vec3& centre, float radius, const Vec3& step, float pulse);
    void SlowRecords(int object, const Vec3& centre, float radius, const Vec3& step);
    void SlowTransform(int object, const Vec3& centre, float radius, const Vec3& step);
    void HoldTarget(int object, int instance);
    void EndField(int slot);
    void ClearOffsets();
    void SetDilationMode(bool on);
    void HideFields();

    std::unordered_set<std::uint64_t> heldTargets; // slowedTargets as keys, for a constant-time test
};
