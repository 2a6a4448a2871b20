#pragma once
// C_Billboard: component type 62, key "Billboard" in data files.
// A visual component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Billboard : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Billboard;
};
