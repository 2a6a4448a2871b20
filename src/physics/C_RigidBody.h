#pragma once
// C_RigidBody: component type 53, key "RigidBody" in data files.
// A physics component; it has only the engine's lifecycle and its velocity so far: levels
// that name it load, the pair tests read the velocity, and the integration arrives with its
// own behaviour.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_RigidBody : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_RigidBody;

    Vec3 velocity; // Displacement per 1/60 s step
};
