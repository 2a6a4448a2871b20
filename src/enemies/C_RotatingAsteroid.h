#pragma once
// C_RotatingAsteroid: component type 24, key "RotatingAsteroid" in data files.
// An enemy, boss or hazard component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_RotatingAsteroid : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_RotatingAsteroid;
};
