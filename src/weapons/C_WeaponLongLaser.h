#pragma once
// C_WeaponLongLaser: component type 43, key "WeaponLongLaser". A beam of fixed length that
// only harms the player's ship. It fires only in frames in which a driver (the rampage laser,
// updated before it) called Fire with a direction: the beam then grows back to its width,
// pulses its colour and, while it crosses "Character", pushes the ship off its line and deals
// "damage" every frame. Not fired, it thins out and parks at its muzzle. Load instantiates the
// beam object from the prefab named by "lasermesh" (a C_Transform and a C_Mesh whose model
// lies along local z from -1 to +1); a refused or missing prefab gives the loader's "not
// found" line and the weapon runs beamless. "size", "maxlaserdist" and "velocity" that are
// not finite, or a "firerate" that is not positive, keep their defaults with one line.
#include <string>
#include <utility>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_Mesh;
class C_Transform;

class C_WeaponLongLaser : public C_WeaponBase
{
public:
    static constexpr int kType = CT_WeaponLongLaser;
    static constexpr float DEFAULT_VELOCITY = 1.0f; // A positive sense: along the given direction

    C_WeaponLongLaser(int owner, int poolIndex, Json::Value config, Json::Value prototype)
        : C_WeaponBase(owner, poolIndex, std::move(config), std::move(prototype))
    {
        velocity = DEFAULT_VELOCITY;
    }

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    void UpdateAlways(float dt) override;
    // "velocity", "lifespan", "firerate", "size" (the full width), "damage", "color".
    Json::Value Serialize(bool onlyChanged) override;

    void Fire(const Vec3& direction); // The beam along direction for this frame

    static constexpr float MUZZLE_AHEAD = 50.0f; // The beam starts this far along its direction

    int laserObject = -1;
    float size = 400.0f; // "size"; from PostInitialize on, the current width
    Vec3 color{0.5f, 0.5f, 0.5f};
    Vec3 damagecolor{1.0f, 0.0f, 0.0f}; // "damagecolor": read, the hit colour is fixed
    Vec3 pulseMax{1.0f, 0.4f, 0.4f};
    Vec3 pulseOffset{0.5f, 0.3f, 0.3f};
    Vec3 stepcolor;       // "stepcolor": pulse step per fired frame, flipped at the bounds
    float damage = 10.0f; // Per frame of a hit
    float firerate = 0.25f;
    float maxDistance = 100000.0f; // "maxlaserdist": beam and ray length
    Vec3 beamDirection;
    float hitDistance = 0.0f;
    int hitObject = -1;
    bool firing = false;
    float savedSize = 400.0f;   // The full width
    float shrinkSpeed = 500.0f; // "ShrinkSpeed": width units per second
    bool wasIdle = false;
    bool regrow = false;
    Vec3 baseEmissive;
    std::string lasermesh = "Long_Laser_Mesh.json";

private:
    C_Transform* Beam() const;
    C_Mesh* BeamMesh() const;
    Vec3 Muzzle() const;
    void AimAlong(const Vec3& direction);
    void SetBeamEmissive(const Vec3& emissive) const;
    void StepIdle(float step);
    void StepFired(float step);
    void StepPulse();
    void HitTest(float dt);
    void StrikeShip();
};
