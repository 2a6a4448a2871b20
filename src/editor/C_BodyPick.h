#pragma once
// C_BodyPick: component type 51, key "BodyPick" in data files.
// A developer-editor component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_BodyPick : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_BodyPick;
};
