#pragma once
// C_Mesh: component type 60, key "Mesh". A model drawn through the geometry pass. So far it
// holds the emissive colour the capture glow writes; drawing arrives with the graphics.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Mesh : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Mesh;

    Vec3 emissive; // Light of its own; "emissive"
};
