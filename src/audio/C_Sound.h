#pragma once
// C_Sound: component type 72, key "Sound" in data files.
// A sound component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Sound : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Sound;
};
