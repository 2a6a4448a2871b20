#pragma once
// C_LightPoint: component type 68, key "LightPoint" in data files.
// A visual component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_LightPoint : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_LightPoint;
};
