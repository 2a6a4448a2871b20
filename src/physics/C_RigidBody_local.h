#pragma once
// Helpers shared by the .cpp files of the two rigid-body components (C_RigidBody,
// C_RigidBodyInstance); no other file includes this.
#include "core/MathTypes.h"

// The motion of one update, for a body whose force, opposing force, mass and drag (the share
// of its velocity lost per tick) stay as they are during it.
struct BodyStep
{
    Vec3 acceleration; // Velocity change per tick
    Vec3 velocity;     // Velocity at the end of the update
    Vec3 displacement; // Position change over the update, timeScale applied
};

// One step of the body through dt, which the main loop makes one tick; the share of velocity
// that drag takes is clamped to [0, 1], so no step, however long, reverses the body.
BodyStep StepBody(Vec3 velocity, const Vec3& force, const Vec3& opposingForce, float mass, float drag, float timeScale,
                  float dt);
