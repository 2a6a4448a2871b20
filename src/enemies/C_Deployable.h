#pragma once
// C_Deployable: component type 28, key "Deployable". An object launched out of another (the
// carrier's bay): from Initialize its collider is off and for deployDuration seconds it is
// thrown along its forward axis with deployForce; then, each update, it waits until a sphere
// of radius 10 at its position, moved by its velocity for this frame, overlaps no other
// active object that has both a collider and a rigid body. In the update it is clear, its
// collider goes back on and deployed becomes true. Still blocked at 60 s or later, it deals
// itself a deadly blow and is gone. Runs on the raw frame time, also while paused.
// Key "deployDuration" (non-finite refused with a line); PostInitialize sets the Euler
// rotation to deployRotation.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Deployable : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Deployable;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;

    float deployDuration = 1.0f; // "deployDuration": seconds of the throw
    float deployTimer = 0.0f;    // Seconds since Initialize
    bool deployed = false;       // Clear, collider on
    Vec3 deployRotation;         // Euler rotation given at PostInitialize
    float deployForce = 5.0f;    // Force per update of the throw

private:
    bool Blocked(float dt) const; // This frame's move of its clearance sphere meets a body
};
