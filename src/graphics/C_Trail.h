#pragma once
// C_Trail: component type 75, key "Trail" in data files.
// A visual component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Trail : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Trail;

    // The geometry pass's draw, with the geometry program bound and face culling off.
    void Draw();
    // Every trail whose object is active: Draw.
    static void DrawPass();
};
