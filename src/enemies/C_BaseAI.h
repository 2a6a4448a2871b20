#pragma once
// C_BaseAI: component type 13, key "BaseAI". The push that carries an enemy out of a spawn
// portal: once the spawner sets spawning, every update adds spawningSpeed along the forward
// axis until spawningDuration seconds of raw frame time have run (also while paused, and
// whatever the time scale), then clears spawning. Initialize (which the spawner runs on each
// release) sets the timer back to 0. Without a C_RigidBody the timer runs and nothing moves.
// Keys "spawningSpeed" and "spawningDuration"; non-finite values are refused with a line.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_BaseAI : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_BaseAI;

    void Load() override;
    void Initialize() override { spawnTimer = 0.0f; }
    void Update(float dt) override;

    bool spawning = false;         // The push runs; set by the releasing spawner
    float spawningSpeed = 10.0f;   // "spawningSpeed": force per update of the push
    float spawningDuration = 1.0f; // "spawningDuration": seconds of the push
    float spawnTimer = 0.0f;       // Seconds the push has run
};
