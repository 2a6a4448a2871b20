#pragma once
// C_Particle: component type 54, key "Particle". A particle emitter. So far it holds the
// emitter settings read at load, which other components may change, and restarts its spawn
// cycle in Initialize; the particles themselves (instances of its particle object's
// C_TransformInstance) are spawned and drawn once the graphics arrive. Changed settings
// take effect from the next restart, except the colours.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Particle : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Particle;

    void Load() override;
    // Restarts the emitter: countdown from spawnDelay, spawnRepeat waves, spawning on, every
    // particle inactive.
    void Initialize() override;

    int spawnCount = 0;       // Particles per wave
    int spawnRepeat = 0;      // Waves per cycle
    float spawnDelay = 0.0f;  // Seconds before the first wave
    float maxDuration = 0.0f; // Seconds a particle lives at most
    bool bSpawning = false;   // Waves are being spawned
    Vec3 positionOffset;      // Spawn box around the emitter
    Vec3 sizeOffset;
    float minVelocityStart = 0.0f;
    float maxVelocityStart = 0.0f;
    float minVelocityEnd = 0.0f;
    float maxVelocityEnd = 0.0f;
    Vec3 minScaleStart;
    Vec3 maxScaleStart;
    Vec3 minScaleEnd;
    Vec3 maxScaleEnd;
    Vec3 minColorStart;
    Vec3 maxColorStart;
    Vec3 minColorEnd;
    Vec3 maxColorEnd;

    int particleObject = -1;     // Object whose instances are the particles
    float spawnCountdown = 0.0f; // Seconds to the next wave
    int wavesLeft = 0;           // Waves still to spawn in this cycle
};
