#pragma once
// C_Billboard: component type 62, key "Billboard" in data files.
// A visual component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Billboard : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Billboard;

    // The transparent pass's draws, with the billboard program bound: the object from its
    // C_Transform, or one instance record of its C_TransformInstance.
    void Draw();
    void DrawInstance(int instance);
    // The distortion pass's draw, for billboards with bDistort.
    void DrawDistortion();
    // Every billboard whose object is active and which has bDistort: DrawDistortion.
    static void DrawDistortionPass();
};
