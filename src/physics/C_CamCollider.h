#pragma once
// C_CamCollider: component type 50, key "CamCollider" in data files.
// A physics component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_CamCollider : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CamCollider;
};
