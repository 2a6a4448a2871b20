#pragma once
// C_EmptyModule: component type 30, key "EmptyModule" in data files.
// An enemy, boss or hazard component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/ComponentType.h"
#include "enemies/Base_Module.h"

class C_EmptyModule : public Base_Module
{
public:
    using Base_Module::Base_Module;
    static constexpr int kType = CT_EmptyModule;
};
