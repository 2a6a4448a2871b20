#pragma once
// C_Collider: component type 49, key "Collider" in data files.
// A physics component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Collider : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Collider;
};
