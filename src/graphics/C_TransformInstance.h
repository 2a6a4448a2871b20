#pragma once
// C_TransformInstance: component type 76, key "TransformInstance". The instances of an
// instanced object (projectiles, swarm members, particles), one record each, addressed by
// instance index from 0. An instance is drawn only while active and not pending; one that is
// inactive or pending is free for reuse by its owner (reuse clears pending).
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct InstanceTransform
{
    bool pending = false;  // Retired, its destruction burst still playing
    bool active = false;   // In use
    Vec3 position;         // World position
    Vec3 previousPosition; // Position before the instanced rigid body's last step
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Mat4 model; // World matrix of the instance, built each frame by its owner
};

class C_TransformInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_TransformInstance;

    // Retires one instance with its explosion sound (the owner's C_SoundInstance voice of
    // the same index): through the owner's C_Destroy burst when it has one (the instance
    // stays active and turns pending), else at once. Out of range: nothing.
    void DeactivateInstance(int instance);

    std::vector<InstanceTransform> instances; // One record per instance

private:
    void QueueExplosionSound(int instance);
};
