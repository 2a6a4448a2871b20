#pragma once
// C_CameraEditor: component type 6, key "CameraEditor" in data files.
// A developer-editor component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_CameraEditor : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CameraEditor;
};
