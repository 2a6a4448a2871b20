#pragma once
// C_ActorBirdo: component type 31, key "ActorBirdo" in data files.
// A game-flow or interface component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_ActorBirdo : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ActorBirdo;
};
