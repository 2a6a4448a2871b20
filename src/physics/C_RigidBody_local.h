#pragma once
// Helpers shared by the .cpp files of the two rigid-body components (C_RigidBody,
// C_RigidBodyInstance); no other file includes this.
#include "core/MathTypes.h"

// The motion of one frame, for a body whose force, opposing force, mass and drag (the share
// of its velocity lost per 1/60 s step) stay as they are during the frame.
struct BodyStep
{
    Vec3 acceleration; // Velocity change per step at the frame's last piece
    Vec3 velocity;     // Velocity at the end of the frame
    Vec3 displacement; // Position change over the frame, timeScale applied
};

// Steps the body through dt in pieces of at most one 1/60 s step (a frame at 60 fps is one
// piece, so it moves exactly as a single step would); the share of velocity that drag takes
// per piece is clamped to [0, 1], so a long frame settles the body and never reverses it.
BodyStep StepBody(Vec3 velocity, const Vec3& force, const Vec3& opposingForce, float mass, float drag, float timeScale,
                  float dt);
