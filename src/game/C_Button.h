#pragma once
// C_Button: component type 67, key "Button" in data files.
// A game-flow or interface component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Button : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Button;
};
