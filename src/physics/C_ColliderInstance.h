#pragma once
// C_ColliderInstance: component type 48, key "ColliderInstance" in data files.
// A physics component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_ColliderInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ColliderInstance;
};
