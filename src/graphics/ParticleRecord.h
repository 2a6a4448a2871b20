#pragma once
// ParticleRecord: the private state of one particle of a C_Particle emitter, and the particle
// step. A particle is the triple that shares one index i: instance record i of the emitter's
// child C_TransformInstance, colour record i of the child's C_ColorInstance and record i of
// the emitter's particles.
//
// The step eases every over-life value (speed, scale, rotation, colour, alpha) from its start
// to its end value at the age before the step's increase, moves the instance by the eased
// speed along moveDirection plus the inherited velocity, then ages the particle. Once the age
// passes the lifetime it clears the instance's active flag and nothing else: the three
// records keep the values of that last step. The step reads nothing but its arguments, draws
// no random number and allocates nothing.
//
// Units: seconds of scaled time, speeds and velocities in distance per 1/60 s, angles in degrees.
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "core/MathTypes.h"
#include "graphics/C_ColorInstance.h"

struct ParticleRecord
{
    Vec3 moveDirection;      // Unit direction of travel, drawn at spawn
    Vec3 scaleStart;         // Instance scale at age 0
    Vec3 scaleEnd;           // Instance scale at the end of life
    Vec3 rotationStart;      // Instance Euler angles at age 0, degrees
    Vec3 rotationEnd;        // Instance Euler angles at the end of life, degrees
    Vec3 inheritedVelocity;  // Taken once at spawn from the body the emitter is mounted on
    Vec3 localOffset;        // Follow mode only: distance travelled from the owner's position
    Vec3 colorStart;         // Diffuse colour at age 0
    Vec3 colorEnd;           // Diffuse colour at the end of life
    float age = 0.0f;        // Seconds since spawn
    float lifetime = 0.0f;   // Seconds the particle lives
    float speedStart = 0.0f; // Speed at age 0
    float speedEnd = 0.0f;   // Speed at the end of life
    float alphaStart = 0.0f; // Alpha at age 0
    float alphaEnd = 0.0f;   // Alpha at the end of life
};

// What one frame's step reads of its emitter and of the frame; the same for every particle.
struct ParticleStepContext
{
    EaseType type = EaseType::Linear; // Curve of every over-life value
    bool follow = false;              // Live particles move with the owner's position
    bool affectEmissive = false;      // The colour drives the emissive colour as well
    Vec3 ownerPosition;               // The emitter owner's position this frame (follow mode)
    float dt = 0.0f;                  // Frame seconds
    float timeScale = 1.0f;           // Global time scale
};

// One frame of one live particle; see the banner.
void StepParticle(ParticleRecord& particle, InstanceTransform& instance, InstanceColor& color,
                  const ParticleStepContext& context);
