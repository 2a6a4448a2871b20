#pragma once
// C_SoundInstance: component type 71, key "SoundInstance" in data files.
// A sound component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_SoundInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_SoundInstance;
};
