#pragma once
// C_Character: component type 22, key "Character" in data files.
// A player-ship component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Character : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Character;
};
