#pragma once
// Shape: the collision shapes a collider keeps in world space, and ShapeEntry, one entry of a
// collider's shape list. Entry 0 of a list is always the bounding sphere; entry 1, when
// present, the detail shape (box, sphere or mesh). The pair tests read entries 0 and 1 only.
//
// Shapes are plain data: the owning collider writes them every frame and the tests in
// physics/NarrowPhase.h read them. Nothing here validates values; the tests treat
// non-finite values as touching nothing. A ShapeEntry owns its shape, and its kind always
// equals the shape's own kind (both are set from the shape at construction).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/MathTypes.h"

enum ShapeKind : int
{
    SHAPE_OBB = 0,
    SHAPE_SPHERE = 1,
    SHAPE_MESH = 2,
};

class Shape
{
public:
    explicit Shape(ShapeKind kind_) : kind(kind_) {}
    virtual ~Shape() = default;

    const ShapeKind kind; // Fixed by the derived class
};

class ShapeSphere : public Shape
{
public:
    ShapeSphere() : Shape(SHAPE_SPHERE) {}
    ShapeSphere(const Vec3& at, float radius_);

    Vec3 Centre() const { return {centre.x, centre.y, centre.z}; }

    Vec4 centre = Vec4(0, 0, 0, 1); // World space; w stays 1
    float radius = 1.0f;            // World units
};

// An oriented box: centre, three unit axes in world space and the half size along each.
class ShapeOBB : public Shape
{
public:
    ShapeOBB() : Shape(SHAPE_OBB) {}

    Vec3 Centre() const { return {centre.x, centre.y, centre.z}; }

    Vec4 centre = Vec4(0, 0, 0, 1); // World space; w stays 1
    Vec4 axis0 = Vec4(1, 0, 0, 0);  // Unit axes in world space, w 0
    Vec4 axis1 = Vec4(0, 1, 0, 0);
    Vec4 axis2 = Vec4(0, 0, 1, 0);
    Vec3 halfExtents;         // Half size along axis0, axis1, axis2
    std::vector<Vec3> points; // Kept for the owner; no collision test reads it
};

// Three vertex indices; counter-clockwise seen from the front.
struct ShapeTriangle
{
    uint32_t i0 = 0;
    uint32_t i1 = 0;
    uint32_t i2 = 0;
};

// A triangle mesh copied from a collision model. worldVertices starts as a copy of
// localVertices and is rewritten by the owner from its model matrix each frame. A triangle
// with an index past the vertex list is skipped by every test.
class ShapeMesh : public Shape
{
public:
    ShapeMesh(std::vector<Vec3> vertices, std::vector<ShapeTriangle> triangles_);

    // Whether all three indices of t name vertices of this mesh.
    bool InRange(const ShapeTriangle& t) const;

    std::vector<Vec3> localVertices;      // Model space
    std::vector<ShapeTriangle> triangles; // Indices into the vertex lists
    std::vector<Vec3> worldVertices;      // Same length as localVertices
};

// One entry of a shape list. The typed accessors give null when the entry holds another
// kind, so a reader never casts to the wrong class.
struct ShapeEntry
{
    explicit ShapeEntry(std::unique_ptr<Shape> shape_);

    // Inline: every pair walk reads the bounding sphere of each partner through Sphere().
    ShapeSphere* Sphere() const { return kind == SHAPE_SPHERE ? static_cast<ShapeSphere*>(shape.get()) : nullptr; }
    ShapeOBB* Box() const { return kind == SHAPE_OBB ? static_cast<ShapeOBB*>(shape.get()) : nullptr; }
    ShapeMesh* Mesh() const { return kind == SHAPE_MESH ? static_cast<ShapeMesh*>(shape.get()) : nullptr; }

    ShapeKind kind = SHAPE_SPHERE;
    std::unique_ptr<Shape> shape; // Never null
};

// The detail entry of a list: entry 1 when the list has two or more entries, else entry 0;
// null for an empty list.
const ShapeEntry* DetailEntry(const std::vector<ShapeEntry>& shapes);
