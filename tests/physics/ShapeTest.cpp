// Collision shapes: what the mesh copies, and the typed access to a shape list's entries.
#include "physics/Shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(Shape, MeshKeepsCopiesAndStartsItsWorldVerticesAtTheModel)
{
    std::vector<Vec3> vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
    std::vector<ShapeTriangle> triangles = {{0, 1, 2}};
    const ShapeMesh mesh(vertices, triangles);
    // Both sources change after the mesh is built; a mesh that only referred to them would now
    // show (9, 9, 9) and no triangles.
    vertices[0] = Vec3(9, 9, 9);
    triangles.clear();
    EXPECT_EQ(mesh.kind, SHAPE_MESH);
    EXPECT_EQ(mesh.localVertices[0], Vec3(0, 0, 0));
    EXPECT_EQ(mesh.worldVertices, mesh.localVertices);
    // Stops the test here on a wrong size, because the next line indexes the list.
    ASSERT_EQ(mesh.triangles.size(), 1u);
    EXPECT_EQ(mesh.triangles[0].i2, 2u);
}

TEST(Shape, EntryKindFollowsItsShapeAndOtherKindsReadAsNull)
{
    std::vector<ShapeEntry> shapes;
    // An empty list has no detail, so callers must be ready for null.
    EXPECT_EQ(DetailEntry(shapes), nullptr);
    shapes.emplace_back(std::make_unique<ShapeSphere>(Vec3(1, 2, 3), 4.0f));
    // A list with the bounding sphere alone: it is also the detail.
    EXPECT_EQ(DetailEntry(shapes), &shapes[0]);
    shapes.emplace_back(std::make_unique<ShapeOBB>());
    shapes.emplace_back(std::make_unique<ShapeMesh>(std::vector<Vec3>(), std::vector<ShapeTriangle>()));
    // The detail stays the second entry even when a third follows.
    EXPECT_EQ(DetailEntry(shapes), &shapes[1]);

    // Taken only after the last emplace_back, since a growing vector moves its entries and would
    // leave the reference dangling.
    const ShapeEntry& sphere = shapes[0];
    EXPECT_EQ(sphere.kind, SHAPE_SPHERE);
    ASSERT_NE(sphere.Sphere(), nullptr);
    EXPECT_EQ(sphere.Sphere()->centre.w, 1.0f);
    EXPECT_EQ(sphere.Sphere()->Centre(), Vec3(1, 2, 3));
    EXPECT_EQ(sphere.Box(), nullptr);
    EXPECT_EQ(sphere.Mesh(), nullptr);
    EXPECT_EQ(shapes[1].kind, SHAPE_OBB);
    EXPECT_NE(shapes[1].Box(), nullptr);
    EXPECT_EQ(shapes[1].Sphere(), nullptr);
    EXPECT_EQ(shapes[2].kind, SHAPE_MESH);
    EXPECT_NE(shapes[2].Mesh(), nullptr);
    EXPECT_EQ(shapes[2].Box(), nullptr);
}
