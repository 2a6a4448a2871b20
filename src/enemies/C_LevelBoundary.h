#pragma once
// C_LevelBoundary: component type 12, key "LevelBoundary" in data files. The play area of a
// level: the collision octree is built over it. So far it holds its outer radius; the rest
// of its behaviour arrives with the hazards. An "OuterRadius" that is not positive and finite
// keeps the current radius with a "PHYSICS:" line.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_LevelBoundary : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_LevelBoundary;

    void Load() override;

    float outerRadius = 10000.0f; // "OuterRadius": half the size of the octree's root
};
