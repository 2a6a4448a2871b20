#pragma once
// C_CameraFollow: component type 7, key "CameraFollow" in data files.
// A player-ship component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_CameraFollow : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CameraFollow;
};
