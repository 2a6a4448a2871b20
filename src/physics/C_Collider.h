#pragma once
// C_Collider: component type 49, key "Collider". An object's collision shapes, kept in world
// space. Entry 0 of the shape list is the bounding sphere; entry 1, when present, the
// detailed shape (a box, a sphere, or for menu buttons and rocks a triangle mesh). The list
// owns its shapes. So far the list is filled by whoever builds the collider; fitting and
// updating arrive with the collider's own behaviour. The pair tests are in NarrowPhase.h.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "physics/Shape.h"

class C_Collider : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Collider;

    std::vector<ShapeEntry> shapes; // 0 = bounding sphere, 1 = detailed shape
};
