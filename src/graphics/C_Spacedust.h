#pragma once
// C_Spacedust: component type 56, key "Spacedust" in data files.
// A visual component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Spacedust : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Spacedust;

    // The geometry pass's draw, with the geometry program bound.
    void Draw();
    // Every space dust whose object is active: Draw.
    static void DrawPass();
};
