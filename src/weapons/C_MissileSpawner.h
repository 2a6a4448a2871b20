#pragma once
// C_MissileSpawner: component type 29, key "MissileSpawner" in data files.
// A weapons-and-combat component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_MissileSpawner : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_MissileSpawner;
};
