#pragma once
// C_RigidBody: component type 53, key "RigidBody" in data files. Moves one object by a
// velocity driven by forces.
//
// Units: velocity, forces and accelerations are per tick (TICK_SECONDS); an update scales
// them by dt / TICK_SECONDS, which the main loop's fixed tick makes 1. Gameplay code and the colliders add
// forces (and set velocity or timeScale) during the Update pass; the body integrates in its
// own Update (type 53, after the colliders) and clears force, opposingForce and timeScale in
// LateUpdate. A force added by a component of a higher type id is cleared before it acts.
// While the game is paused nothing moves and nothing is cleared, so forces add up and act
// in the first frame after the pause. Inactive objects are skipped by both passes.
//
// One tick is one step: v += force / mass - v * drag - opposingForce / mass, then
// position += v * timeScale. The share of velocity drag takes is clamped to [0, 1], so
// neither a drag above 1 nor a long update can reverse the body or blow up its velocity.
// The colliders test once per tick, between two steps of every body.
// Settings read by Initialize: "mass" must be positive and finite, "drag_coefficient" finite
// and not negative; any other value keeps the current one with a "PHYSICS:" line.
// The body moves its object's C_Transform and does nothing on an object without one.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_RigidBody : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_RigidBody;

    // Reads the settings (when there are any), then zeroes velocity, acceleration, force and
    // opposingForce and sets timeScale to 1: every level start begins at rest.
    void Initialize() override;
    void Update(float dt) override { Integrate(dt); }
    void LateUpdate(float dt) override
    {
        (void)dt;
        ClearForces();
    }
    // The two settings as reals; with onlyChanged, those equal to the prototype's at 1/10000
    // are left out.
    Json::Value Serialize(bool onlyChanged) override;

    // One frame of motion (see the banner); nothing while paused.
    void Integrate(float dt);
    // force and opposingForce = 0, timeScale = 1; nothing while paused.
    void ClearForces();

    // Force helpers: force += the transform's axis (as its last matrix update left it, scaled
    // with the object) times amount. Nothing without a C_Transform.
    void AddForceForward(float amount);  // Local +Z
    void AddForceBackward(float amount); // Local -Z
    void AddForceLeft(float amount);     // Local +X
    void AddForceRight(float amount);    // Local -X
    void AddForceUp(float amount);       // Local +Y
    void AddForceDown(float amount);     // Local -Y

    // Turns the object about y by degrees through its collider (C_Collider::AddYaw), which
    // also updates the collider's axes; nothing on an object without a collider.
    void AddYaw(float degrees);

    Vec3 velocity;          // Displacement per 1/60 s step
    Vec3 acceleration;      // Velocity change per step of the last frame, before the drag limit
    Vec3 force;             // Sum of this frame's forces
    float drag = 1.0f;      // "drag_coefficient": share of the velocity lost per step
    float mass = 1.0f;      // "mass": divides force and opposingForce (and collider pushes)
    Vec3 opposingForce;     // Subtracted force: weapon pulls and pushes
    float timeScale = 1.0f; // Multiplies this frame's position change only
};
