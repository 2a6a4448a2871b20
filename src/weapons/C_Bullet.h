#pragma once
// C_Bullet: component type 14, key "Bullet" in data files.
// A weapons-and-combat component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Bullet : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Bullet;
};
