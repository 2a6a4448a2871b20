#pragma once
// C_ColliderInstance: component type 48, key "ColliderInstance". One collider record per
// instance of an instanced object, in instance order; each record's shape 0 is its sphere.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "physics/Shape.h"

struct InstanceCollider
{
    std::vector<ShapeEntry> shapes; // Only entry 0: the bounding sphere
};

class C_ColliderInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ColliderInstance;

    std::vector<InstanceCollider> records; // One per instance
};
