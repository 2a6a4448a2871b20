#pragma once
// C_Collider: component type 49, key "Collider". An object's collision shapes, kept in world
// space. Entry 0 of the shape list is the bounding sphere; entry 1, when present, the
// detailed shape (a box, or for menu buttons a triangle mesh). So far the list is filled by
// whoever builds the collider; fitting, updating and the pair tests arrive with the physics.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathHelpers.h"
#include "core/MathTypes.h"

enum ShapeKind : int
{
    SHAPE_OBB = 0,
    SHAPE_SPHERE = 1,
    SHAPE_MESH = 2,
};

struct ShapeMesh
{
    std::vector<int> triangles; // Vertex indices, three per triangle
    std::vector<Vec3> vertices; // World space
};

struct ColliderShape
{
    ShapeKind kind = SHAPE_SPHERE;
    ShapeSphere sphere; // Used when kind is SHAPE_SPHERE
    ShapeMesh mesh;     // Used when kind is SHAPE_MESH
};

class C_Collider : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Collider;

    std::vector<ColliderShape> shapes; // 0 = bounding sphere, 1 = detailed shape
};
