// Shape: construction of the collision shapes and the typed access to a shape list's entries.
#include "physics/Shape.h"

#include <cassert>
#include <utility>

ShapeSphere::ShapeSphere(const Vec3& at, float radius_)
    : Shape(SHAPE_SPHERE), centre(at.x, at.y, at.z, 1.0f), radius(radius_)
{
}

ShapeMesh::ShapeMesh(std::vector<Vec3> vertices, std::vector<ShapeTriangle> triangles_)
    : Shape(SHAPE_MESH), localVertices(std::move(vertices)), triangles(std::move(triangles_)),
      worldVertices(localVertices)
{
}

bool ShapeMesh::InRange(const ShapeTriangle& t) const
{
    // The indices are unsigned, so the upper bound is the only check needed; an empty mesh rejects
    // every triangle.
    const size_t count = worldVertices.size();
    return t.i0 < count && t.i1 < count && t.i2 < count;
}

ShapeEntry::ShapeEntry(std::unique_ptr<Shape> shape_) : shape(std::move(shape_))
{
    // Tests the member, since the parameter is empty after the move.
    assert(shape && "a shape entry needs a shape");
    kind = shape->kind;
}

const ShapeEntry* DetailEntry(const std::vector<ShapeEntry>& shapes)
{
    if (shapes.empty()) return nullptr;
    return shapes.size() >= 2 ? &shapes[1] : &shapes[0];
}
