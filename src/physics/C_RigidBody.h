#pragma once
// C_RigidBody: component type 53, key "RigidBody" in data files.
// A physics component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_RigidBody : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_RigidBody;
};
