#pragma once
// C_UnitVital: component type 10, key "UnitVital" in data files.
// A weapons-and-combat component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_UnitVital : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_UnitVital;
};
