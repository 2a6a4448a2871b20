#pragma once
// C_ModuleTask: component type 32, key "ModuleTask" in data files.
// An enemy, boss or hazard component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_ModuleTask : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ModuleTask;
};
