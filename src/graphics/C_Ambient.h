#pragma once
// C_Ambient: component type 57, key "Ambient" in data files.
// A visual component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Ambient : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Ambient;
};
