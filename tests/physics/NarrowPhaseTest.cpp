// The narrow phase: tables of shape pairs (box, sphere, mesh) with contact or none and the
// push-out vector, rays and segments with their distance, and the pair tests of colliders
// and instances through real components.
#include "physics/NarrowPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"

namespace
{
// Fed into one argument at a time, so each NaN row shows which input has to be rejected. A NaN
// makes every ordered comparison false, so a test written as "not apart" would report a contact
// here.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
const Vec3 UNTOUCHED(7, 7, 7); // A push no test writes, to see when a miss leaves it alone

// A box centred at the origin, half size h, turned by angle degrees about +z.
ShapeOBB Box(float h, float angle = 0.0f, const Vec3& centre = Vec3())
{
    // The angle is in degrees, so 45 gives axis0 = (0.707, 0.707, 0) and puts a corner of a unit
    // box on the x axis at 1.414. A NaN angle passes through cos and sin into both axes, which is
    // how the NaN box rows are made.
    const float a = angle * MATH_PI / 180.0f;
    ShapeOBB box;
    // The w of 1 marks a point and the w of 0 on the axes below marks directions. Only two axes
    // are set here, both in the xy plane, so the turn leaves the box's z extent alone.
    box.centre = Vec4(centre.x, centre.y, centre.z, 1);
    box.axis0 = Vec4(std::cos(a), std::sin(a), 0, 0);
    box.axis1 = Vec4(-std::sin(a), std::cos(a), 0, 0);
    box.halfExtents = Vec3(h, h, h);
    return box;
}

// One triangle in the plane z = 0 around the origin, front +z.
const std::vector<Vec3> FLOOR = {Vec3(-2, -2, 0), Vec3(2, -2, 0), Vec3(0, 2, 0)};
// A floor triangle (front +z) and a wall triangle in x = 0 (front +x) meeting along the y axis.
const std::vector<Vec3> CORNER = {Vec3(0, -2, 0), Vec3(4, -2, 0), Vec3(0, 2, 0), Vec3(0, -2, 4)};
} // namespace

// The push runs from the closest point of the box to the sphere's centre and is five times the
// depth. With the centre at 1.9 and radius 1, the closest point is x = 1, the distance 0.9 and the
// depth 0.1, so the push is 0.5. A centre inside the box has no such direction and still counts as
// a hit, with a zero push.
TEST(NarrowPhase, ObbSpherePushesOutOfTheBoxFiveTimesTheDepth)
{
    struct Case
    {
        const char* what;
        ShapeOBB box;
        Vec3 centre;
        float radius;
        // Added to the sphere's centre before the test: 3 displaced by -1.1 is tested at 1.9 and
        // gives the same push as the first row.
        Vec3 displacement;
        bool hit;
        Vec3 push; // UNTOUCHED for a miss
    };
    // Each component of the unit vector along the xy diagonal. In the edge row the centre is 0.6
    // past the box in both x and y, so 0.6 / s = 0.849 is its distance, 0.151 the depth and 0.757
    // the length of the push.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"face at depth 0.1", Box(1), Vec3(1.9f, 0, 0), 1, Vec3(), true, Vec3(0.5f, 0, 0)},
        {"face below", Box(1), Vec3(0, -1.9f, 0), 1, Vec3(), true, Vec3(0, -0.5f, 0)},
        {"exact touch", Box(1), Vec3(2, 0, 0), 1, Vec3(), true, Vec3()},
        {"just apart", Box(1), Vec3(2.01f, 0, 0), 1, Vec3(), false, UNTOUCHED},
        {"centre inside", Box(1), Vec3(0.5f, 0.2f, 0), 1, Vec3(), true, Vec3()},
        {"edge", Box(1), Vec3(1.6f, 1.6f, 0), 1, Vec3(), true, Vec3(s, s, 0) * ((1 - 0.6f / s) * 5)},
        {"displaced in", Box(1), Vec3(3, 0, 0), 1, Vec3(-1.1f, 0, 0), true, Vec3(0.5f, 0, 0)},
        {"displaced out", Box(1), Vec3(1.9f, 0, 0), 1, Vec3(1, 0, 0), false, UNTOUCHED},
        {"rotated face", Box(1, 45), Vec3(s, s, 0) * 1.9f, 1, Vec3(), true, Vec3(s, s, 0) * 0.5f},
        // Apart from the box unturned, but its corner points at the sphere.
        {"rotated corner", Box(1, 45), Vec3(2.1f, 0, 0), 1, Vec3(), true,
         Vec3((1 - (2.1f - std::sqrt(2.0f))) * 5, 0, 0)},
        {"moved box", Box(1, 0, Vec3(10, 0, 0)), Vec3(11.9f, 0, 0), 1, Vec3(), true, Vec3(0.5f, 0, 0)},
        {"point box", Box(0), Vec3(0.5f, 0, 0), 1, Vec3(), true, Vec3(2.5f, 0, 0)},
        {"NaN centre", Box(1), Vec3(NOT_A_NUMBER, 0, 0), 1, Vec3(), false, UNTOUCHED},
        {"infinite centre", Box(1), Vec3(INF, 0, 0), 1, Vec3(), false, UNTOUCHED},
        {"infinite radius", Box(1), Vec3(5, 0, 0), INF, Vec3(), false, UNTOUCHED},
        {"NaN radius", Box(1), Vec3(1.9f, 0, 0), NOT_A_NUMBER, Vec3(), false, UNTOUCHED},
        {"negative radius", Box(1), Vec3(0.5f, 0, 0), -1, Vec3(), false, UNTOUCHED},
        {"NaN axes", Box(1, NOT_A_NUMBER), Vec3(1.9f, 0, 0), 1, Vec3(), false, UNTOUCHED},
        {"NaN displacement", Box(1), Vec3(1.9f, 0, 0), 1, Vec3(NOT_A_NUMBER, 0, 0), false, UNTOUCHED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set again for each row, so a miss that writes anything, even zero, fails the comparison
        // below.
        Vec3 push = UNTOUCHED;
        EXPECT_EQ(TestObbSphere(c.box, ShapeSphere(c.centre, c.radius), c.displacement, push), c.hit);
        ExpectVec3Near(push, c.push, 1e-4f);
    }
}

// Depth is the radius less the signed distance to the triangle's plane, without the factor of five
// used for boxes. At z = 0.25 it is 0.75; at z = -0.25 it is 1.25, because a sphere behind the
// triangle is still pushed out through the front.
TEST(NarrowPhase, MeshSpherePushesAlongTheMeanFrontNormalByTheMeanDepth)
{
    struct Case
    {
        const char* what;
        // Each row carries its own vertices because the triangles hold indices into them; the rows
        // with bad indices or collinear corners depend on that pairing.
        std::vector<Vec3> vertices;
        std::vector<ShapeTriangle> triangles;
        Vec3 meshDisplacement;
        Vec3 centre;
        float radius;
        Vec3 sphereDisplacement;
        bool hit;
        Vec3 push; // Zero on a miss
    };
    // In the "two depths" row the floor sees depth 1 - 0.5 = 0.5 and the wall 1 - 0.25 = 0.75, a
    // mean of 0.625. The mean normal is (0.5, 0, 0.5), so the push is 0.3125 in x and z. The "at
    // an edge" sphere lies in the plane itself, so its signed distance is 0 and its depth the
    // whole radius, although the triangle is 0.5 away.
    const Case cases[] = {
        {"in front", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 0, 0.25f), 1, Vec3(), true, Vec3(0, 0, 0.75f)},
        {"behind", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 0, -0.25f), 1, Vec3(), true, Vec3(0, 0, 1.25f)},
        {"exact touch", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 0, 1), 1, Vec3(), true, Vec3()},
        {"above", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 0, 1.01f), 1, Vec3(), false, Vec3()},
        {"past a corner", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 3.1f, 0), 1, Vec3(), false, Vec3()},
        {"past an edge", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, -3.1f, 0), 1, Vec3(), false, Vec3()},
        // Beside the edge in the triangle's plane: touching, pushed along the front normal.
        {"at an edge", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, -2.5f, 0), 1, Vec3(), true, Vec3(0, 0, 1)},
        // The mean of the unit normals is not renormalised.
        {"two triangles",
         CORNER,
         {{0, 1, 2}, {0, 2, 3}},
         Vec3(),
         Vec3(0.5f, 0, 0.5f),
         1,
         Vec3(),
         true,
         Vec3(0.25f, 0, 0.25f)},
        {"two depths",
         CORNER,
         {{0, 1, 2}, {0, 2, 3}},
         Vec3(),
         Vec3(0.25f, 0, 0.5f),
         1,
         Vec3(),
         true,
         Vec3(0.3125f, 0, 0.3125f)},
        {"mesh displaced", FLOOR, {{0, 1, 2}}, Vec3(0, 0, 1), Vec3(0, 0, 1.25f), 1, Vec3(), true, Vec3(0, 0, 0.75f)},
        // The sphere's displacement moves the depth only, not the separating test.
        {"sphere displaced, depth",
         FLOOR,
         {{0, 1, 2}},
         Vec3(),
         Vec3(0, 0, 0.25f),
         1,
         Vec3(0, 0, 0.5f),
         true,
         Vec3(0, 0, 0.25f)},
        {"sphere displaced, test", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 0, 1.5f), 1, Vec3(0, 0, -1.25f), false, Vec3()},
        {"no triangles", FLOOR, {}, Vec3(), Vec3(), 1, Vec3(), false, Vec3()},
        {"index past the vertices", FLOOR, {{0, 1, 3}}, Vec3(), Vec3(0, 0, 0.25f), 1, Vec3(), false, Vec3()},
        {"bad triangle beside a good one",
         FLOOR,
         {{0, 1, 9}, {0, 1, 2}},
         Vec3(),
         Vec3(0, 0, 0.25f),
         1,
         Vec3(),
         true,
         Vec3(0, 0, 0.75f)},
        // Collinear corners have no front: no edge separates them, yet they neither touch
        // nor dilute the mean.
        {"degenerate triangle alone",
         {Vec3(-2, -2, 0), Vec3(2, -2, 0), Vec3(0, 2, 0), Vec3(1, -2, 0)},
         {{0, 1, 3}},
         Vec3(),
         Vec3(0, 0, 0.25f),
         1,
         Vec3(),
         false,
         Vec3()},
        {"degenerate triangle",
         {Vec3(-2, -2, 0), Vec3(2, -2, 0), Vec3(0, 2, 0), Vec3(1, -2, 0)},
         {{0, 1, 3}, {0, 1, 2}},
         Vec3(),
         Vec3(0, 0, 0.25f),
         1,
         Vec3(),
         true,
         Vec3(0, 0, 0.75f)},
        {"NaN vertex",
         {Vec3(NOT_A_NUMBER, -2, 0), Vec3(2, -2, 0), Vec3(0, 2, 0)},
         {{0, 1, 2}},
         Vec3(),
         Vec3(0, 0, 0.25f),
         1,
         Vec3(),
         false,
         Vec3()},
        {"infinite vertex",
         {Vec3(-INF, -2, 0), Vec3(2, -2, 0), Vec3(0, 2, 0)},
         {{0, 1, 2}},
         Vec3(),
         Vec3(0, 0, 0.25f),
         1,
         Vec3(),
         false,
         Vec3()},
        {"NaN centre", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, NOT_A_NUMBER, 0.25f), 1, Vec3(), false, Vec3()},
        {"infinite radius", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 0, 0.25f), INF, Vec3(), false, Vec3()},
        {"NaN displacement", FLOOR, {{0, 1, 2}}, Vec3(), Vec3(0, 0, 0.25f), 1, Vec3(0, 0, NOT_A_NUMBER), false, Vec3()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ShapeMesh mesh(c.vertices, c.triangles);
        // Unlike the box test, this one has to write a zero push on a miss. Starting from
        // UNTOUCHED proves that it writes, where starting from zero would hide a missing write.
        Vec3 push = UNTOUCHED;
        EXPECT_EQ(TestMeshSphere(mesh, c.meshDisplacement, ShapeSphere(c.centre, c.radius), c.sphereDisplacement, push),
                  c.hit);
        ExpectVec3Near(push, c.push, 1e-4f);
    }
}

// The start is the origin in all rows. The closest point is clamped to the segment, and the
// distance is measured from the start to that point, not to the sphere's surface: a centre at (5,
// 0.5, 0) gives 5. A centre at x = 11 clamps to the end and gives 10, and one at x = -1 clamps to
// the start and gives 0.
TEST(NarrowPhase, SegmentAndRayAgainstASphereMeasureTheClosestPoint)
{
    struct Case
    {
        const char* what;
        Vec3 segment;
        Vec3 centre;
        Vec3 displacement;
        float radius;
        // Widens the ray by adding to the sphere's radius: a centre 2 aside is missed with radius
        // 1, but reached with a beam of 1.5, since 1 + 1.5 is at least 2.
        float beam;
        bool hit;
        float distance; // -1 (untouched) on a miss
    };
    const Case cases[] = {
        {"beside the middle", Vec3(10, 0, 0), Vec3(5, 0.5f, 0), Vec3(), 1, 0, true, 5},
        {"exact touch", Vec3(10, 0, 0), Vec3(5, 1, 0), Vec3(), 1, 0, true, 5},
        {"too far aside", Vec3(10, 0, 0), Vec3(5, 2, 0), Vec3(), 1, 0, false, -1},
        {"the beam reaches", Vec3(10, 0, 0), Vec3(5, 2, 0), Vec3(), 1, 1.5f, true, 5},
        {"beyond the end", Vec3(10, 0, 0), Vec3(11, 0, 0), Vec3(), 1.5f, 0, true, 10},
        {"behind the start", Vec3(10, 0, 0), Vec3(-1, 0, 0), Vec3(), 1.5f, 0, true, 0},
        // The line passes within 0.5 of it, but only the start point counts.
        {"passed before the start", Vec3(10, 0, 0), Vec3(-3, 0.5f, 0), Vec3(), 1, 0, false, -1},
        {"displaced onto it", Vec3(10, 0, 0), Vec3(5, 3, 0), Vec3(0, -3, 0), 1, 0, true, 5},
        {"zero segment, near", Vec3(), Vec3(0.5f, 0, 0), Vec3(), 1, 0, true, 0},
        {"zero segment, far", Vec3(), Vec3(2, 0, 0), Vec3(), 1, 0, false, -1},
        {"NaN centre", Vec3(10, 0, 0), Vec3(NOT_A_NUMBER, 0, 0), Vec3(), 1, 0, false, -1},
        {"NaN segment", Vec3(NOT_A_NUMBER, 0, 0), Vec3(5, 0, 0), Vec3(), 1, 0, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Zero is a valid result for a hit at the start, so the marker for an unwritten distance
        // has to be negative.
        float distance = -1;
        EXPECT_EQ(RaycastSphere(distance, Vec3(), c.segment, c.beam, c.centre, c.displacement, c.radius), c.hit);
        EXPECT_FLOAT_EQ(distance, c.distance);
        // The segment test takes no beam, so it goes in through the radius. Both functions must
        // then agree on every row, the NaN ones included.
        EXPECT_EQ(SegmentIntersectsSphere(Vec3(), c.segment, c.centre, c.displacement, c.radius + c.beam), c.hit);
    }
}

// The distance is written on misses too. A ray pointing away from x = 5 leaves the box's slabs at
// -4, and a start inside gives an entry of -1, behind the origin. Callers therefore have to read
// the returned bool and cannot judge a hit by the distance or its sign.
TEST(NarrowPhase, RayAgainstABoxGivesEntryOnAHitAndExitOnAMiss)
{
    struct Case
    {
        const char* what;
        ShapeOBB box;
        Vec3 displacement;
        // Grows the half extents: with 0.6 the box reaches y = 1.6, so a ray at y = 1.5 enters,
        // and its near face moves to x = -1.6, which is 3.4 from the origin at -5.
        float beam;
        Vec3 origin;
        Vec3 direction;
        float length;
        bool hit;
        float distance; // 99 when left alone
    };
    // Distances are true lengths whatever the direction's length: (3, 0, 0) gives 4 just as (1, 0,
    // 0) does. In "passes beside" the ray leaves the y slab at (-3, 1, 0), which is sqrt(5) from
    // its origin, before it enters the x slab at x = -1. A ray parallel to a slab and outside it
    // has no crossing, hence minus infinity.
    const Case cases[] = {
        {"head on", Box(1), Vec3(), 0, Vec3(-5, 0, 0), Vec3(1, 0, 0), 10, true, 4},
        {"direction not unit", Box(1), Vec3(), 0, Vec3(-5, 0, 0), Vec3(3, 0, 0), 10, true, 4},
        {"too short", Box(1), Vec3(), 0, Vec3(-5, 0, 0), Vec3(1, 0, 0), 3, false, 4},
        {"from inside", Box(1), Vec3(), 0, Vec3(), Vec3(1, 0, 0), 10, true, -1},
        {"pointing away", Box(1), Vec3(), 0, Vec3(5, 0, 0), Vec3(1, 0, 0), 10, false, -4},
        {"diagonal", Box(1), Vec3(), 0, Vec3(-5, -5, 0), Vec3(1, 1, 0), 10, true, 4 * std::sqrt(2.0f)},
        {"passes beside", Box(1), Vec3(), 0, Vec3(-5, 0, 0), Vec3(1, 0.5f, 0), 10, false, std::sqrt(5.0f)},
        {"the beam widens it", Box(1), Vec3(), 0.6f, Vec3(-5, 1.5f, 0), Vec3(1, 0, 0), 10, true, 3.4f},
        // Parallel to a slab and on its face plane: the slab holds the whole ray.
        {"along a face", Box(1), Vec3(), 0, Vec3(-5, 1, 0), Vec3(1, 0, 0), 10, true, 4},
        {"along a grown face", Box(1), Vec3(), 0.5f, Vec3(-5, -1.5f, 0), Vec3(1, 0, 0), 10, true, 3.5f},
        {"parallel outside", Box(1), Vec3(), 0, Vec3(-5, 1.01f, 0), Vec3(1, 0, 0), 10, false, -INF},
        {"rotated", Box(1, 45), Vec3(), 0, Vec3(-5, 0, 0), Vec3(1, 0, 0), 10, true, 5 - std::sqrt(2.0f)},
        {"displaced box", Box(1), Vec3(2, 0, 0), 0, Vec3(-5, 0, 0), Vec3(1, 0, 0), 10, true, 6},
        {"moved and rotated", Box(1, 90, Vec3(0, 3, 0)), Vec3(), 0, Vec3(0, -5, 0), Vec3(0, 1, 0), 10, true, 7},
        {"zero direction outside", Box(1), Vec3(), 0, Vec3(-5, 0, 0), Vec3(), 10, false, -INF},
        {"NaN origin", Box(1), Vec3(), 0, Vec3(NOT_A_NUMBER, 0, 0), Vec3(1, 0, 0), 10, false, 99},
        {"infinite direction", Box(1), Vec3(), 0, Vec3(-5, 0, 0), Vec3(INF, 0, 0), 10, false, 99},
        {"NaN box", Box(1, NOT_A_NUMBER), Vec3(), 0, Vec3(-5, 0, 0), Vec3(1, 0, 0), 10, false, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Non-finite input must leave this value alone, while an ordinary miss overwrites it. 99
        // differs from the distance expected in every row that writes one.
        float distance = 99;
        EXPECT_EQ(RaycastObb(distance, c.box, c.beam, c.displacement, c.origin, c.direction, c.length), c.hit);
        // An infinite distance is compared exactly; NEAR would take inf - inf as NaN.
        const float tolerance = std::isinf(c.distance) ? 0.0f : 1e-4f;
        // The equality comes first because it is the only part that can accept an infinite result;
        // a finite result against an infinite expectation fails both parts.
        EXPECT_TRUE(distance == c.distance || std::fabs(distance - c.distance) <= tolerance) << distance;
        // The segment test has no beam parameter, so only the rows without a beam can be compared
        // with it.
        if (c.beam == 0)
        {
            EXPECT_EQ(SegmentIntersectsObb(c.box, c.displacement, c.origin, c.direction, c.length), c.hit);
        }
    }
}

// The length limits how far the crossing may lie from the start in either direction. From z = 5
// the plane z = 0 is 5 away, so a length of 10 hits whether the direction is -z or +z, and a
// length of 4 falls short.
TEST(NarrowPhase, SegmentAgainstAMeshCountsCrossingsOnEitherSideOfTheStart)
{
    struct Case
    {
        const char* what;
        std::vector<Vec3> vertices;
        std::vector<ShapeTriangle> triangles;
        Vec3 start;
        Vec3 direction;
        float length;
        bool hit;
    };
    // In "the second triangle" the ray runs parallel to the floor at z = 1 and meets the wall at
    // (0, 0, 1), so the search must go on after the first triangle fails. Bad indices, collinear
    // corners and NaN have to end as a plain miss.
    const Case cases[] = {
        {"crosses", FLOOR, {{0, 1, 2}}, Vec3(0, 0, 5), Vec3(0, 0, -1), 10, true},
        {"stops short", FLOOR, {{0, 1, 2}}, Vec3(0, 0, 5), Vec3(0, 0, -1), 4, false},
        {"crossing behind the start", FLOOR, {{0, 1, 2}}, Vec3(0, 0, 5), Vec3(0, 0, 1), 10, true},
        {"beside", FLOOR, {{0, 1, 2}}, Vec3(5, 5, 5), Vec3(0, 0, -1), 10, false},
        {"the second triangle", CORNER, {{0, 1, 2}, {0, 2, 3}}, Vec3(-5, 0, 1), Vec3(1, 0, 0), 10, true},
        {"no triangles", FLOOR, {}, Vec3(0, 0, 5), Vec3(0, 0, -1), 10, false},
        {"index past the vertices", FLOOR, {{0, 1, 5}}, Vec3(0, 0, 5), Vec3(0, 0, -1), 10, false},
        {"degenerate triangle",
         {Vec3(-2, 0, 0), Vec3(2, 0, 0), Vec3(0, 0, 0)},
         {{0, 1, 2}},
         Vec3(0, 0, 5),
         Vec3(0, 0, -1),
         10,
         false},
        {"NaN start", FLOOR, {{0, 1, 2}}, Vec3(0, NOT_A_NUMBER, 5), Vec3(0, 0, -1), 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SegmentIntersectsMesh(ShapeMesh(c.vertices, c.triangles), c.start, c.direction, c.length), c.hit);
    }
}

namespace
{
// Picks what ShapesOf adds after the bounding sphere, which is there in each case.
enum class Detail
{
    NONE,   // The bounding sphere alone
    BOX,    // A box of half size detailSize at the centre
    SPHERE, // A sphere of radius detailSize at the centre
    MESH,   // The FLOOR triangle, wherever the centre is
};

// One side of a pair test: a bounding sphere, an optional detail shape and the velocity of
// the object's rigid body (none when body is false).
struct Party
{
    // Left non-explicit so that a table row can write a party as a brace list: {} is a unit sphere
    // at the origin with a body at rest, and {Vec3(2.5f, 0, 0)} changes only its centre.
    Party(const Vec3& centre_ = Vec3(), float radius_ = 1, Detail detail_ = Detail::NONE, float detailSize_ = 1,
          const Vec3& velocity_ = Vec3(), bool body_ = true)
        : centre(centre_), radius(radius_), detail(detail_), detailSize(detailSize_), velocity(velocity_), body(body_)
    {
    }

    Vec3 centre;
    float radius = 1;
    Detail detail = Detail::NONE;
    float detailSize = 1;
    Vec3 velocity;
    // When false, Collider creates no rigid body and the velocity goes nowhere. The "no body is at
    // rest" row still gives a velocity of 0.6, to show that it has no effect.
    bool body = true;
};

// The order matters: the bounding sphere is entry 0 and the detail shape, if there is one, entry
// 1, which is where DetailEntry looks for it. At most one of the branches below runs.
std::vector<ShapeEntry> ShapesOf(const Party& p)
{
    std::vector<ShapeEntry> shapes;
    shapes.emplace_back(std::make_unique<ShapeSphere>(p.centre, p.radius));
    if (p.detail == Detail::BOX)
    {
        auto box = std::make_unique<ShapeOBB>(Box(p.detailSize, 0, p.centre));
        shapes.emplace_back(std::move(box));
    }
    if (p.detail == Detail::SPHERE) shapes.emplace_back(std::make_unique<ShapeSphere>(p.centre, p.detailSize));
    // The mesh keeps FLOOR's own coordinates and ignores both centre and detailSize, so a party
    // with a mesh should stay at the origin for its bounding sphere to match.
    if (p.detail == Detail::MESH)
        shapes.emplace_back(std::make_unique<ShapeMesh>(FLOOR, std::vector<ShapeTriangle>{{0, 1, 2}}));
    return shapes;
}

class NarrowPhaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine has to be started before its object manager is fetched. The pointer is
        // borrowed from the application, which goes on owning it.
        engine.Start();
        om = engine.app->objectManager.get();
    }

    // An object with a collider of p's shapes (and a body when p has one); the collider.
    C_Collider& Collider(const Party& p)
    {
        // Each call makes a new object, and these pile up over the rows of a test. That does no
        // harm to the results, because the pair tests are handed their two colliders directly.
        const int o = om->CreateObject("Body", "", "", "", "");
        if (p.body)
        {
            const int b = om->AddComponent(o, CT_RigidBody, Json::Value(), Json::Value());
            om->GetComponent<C_RigidBody>(b)->velocity = p.velocity;
        }
        const int c = om->AddComponent(o, CT_Collider, Json::Value(), Json::Value());
        C_Collider& collider = *om->GetComponent<C_Collider>(c);
        // Replaces whatever shapes the component holds after its creation, so the row alone
        // decides them. They are already in world coordinates, as no transform is applied here.
        collider.shapes = ShapesOf(p);
        return collider;
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
};

// An instance here is just a bounding sphere, with no object or rigid body behind it, which is why
// the tests pass its velocity as a separate argument.
InstanceCollider Instance(const Vec3& centre, float radius)
{
    InstanceCollider inst;
    inst.shapes.emplace_back(std::make_unique<ShapeSphere>(centre, radius));
    return inst;
}

struct PairCase
{
    const char* what;
    Party a;
    Party b;
    bool hit;
    // Set when a mesh triangle gave the contact, as opposed to a bounding sphere or a box.
    bool meshContact;
    Vec3 push; // UNTOUCHED when nothing writes it
};
} // namespace

TEST_F(NarrowPhaseTest, ColliderPairGivesThePushForTheFirstArgument)
{
    const Party origin;
    // The radius 1.8 encloses the box, whose corners lie sqrt(3) = 1.73 from its centre. It also
    // leaves room for "box missed": a unit sphere at 2.5 is within 1.8 + 1, yet 1.5 away from the
    // face.
    const Party box{Vec3(), 1.8f, Detail::BOX, 1};
    // A radius of 3 encloses the triangle, whose farthest corners are sqrt(8) = 2.83 from the
    // origin.
    const Party mesh{Vec3(), 3, Detail::MESH};
    const PairCase cases[] = {
        {"spheres overlapping", origin, {Vec3(1.5f, 0, 0)}, true, false, Vec3(-0.5f, 0, 0)},
        {"spheres touching", origin, {Vec3(0, 2, 0)}, true, false, Vec3()},
        {"centres coincide", origin, origin, true, false, Vec3()},
        {"spheres apart", origin, {Vec3(2.01f, 0, 0)}, false, false, UNTOUCHED},
        {"velocities close the gap",
         {Vec3(), 1, Detail::NONE, 1, Vec3(0.6f, 0, 0)},
         {Vec3(2.5f, 0, 0)},
         true,
         false,
         Vec3(-0.1f, 0, 0)},
        {"the other's velocity",
         origin,
         {Vec3(2.5f, 0, 0), 1, Detail::NONE, 1, Vec3(-0.6f, 0, 0)},
         true,
         false,
         Vec3(-0.1f, 0, 0)},
        {"no body is at rest",
         {Vec3(), 1, Detail::NONE, 1, Vec3(0.6f, 0, 0), false},
         {Vec3(2.5f, 0, 0)},
         false,
         false,
         UNTOUCHED},
        {"sphere against a detail sphere", origin, {Vec3(1.5f, 0, 0), 1, Detail::SPHERE, 1}, false, false, Vec3()},
        {"sphere on a box", {Vec3(1.9f, 0, 0)}, box, true, false, Vec3(0.5f, 0, 0)},
        {"box under a sphere", box, {Vec3(1.9f, 0, 0)}, true, false, Vec3(0.5f, 0, 0)},
        {"sphere's velocity into a box",
         {Vec3(2.5f, 0, 0), 1, Detail::NONE, 1, Vec3(-0.6f, 0, 0)},
         box,
         true,
         false,
         Vec3(0.5f, 0, 0)},
        {"spheres meet, box missed", {Vec3(2.5f, 0, 0)}, box, false, false, Vec3()},
        {"sphere on a mesh", {Vec3(0, 0, 0.25f)}, mesh, true, true, Vec3(0, 0, 0.75f)},
        {"mesh under a sphere", mesh, {Vec3(0, 0, 0.25f)}, true, true, Vec3(0, 0, -0.75f)},
        {"spheres meet, mesh missed", {Vec3(0, 0, 1.5f)}, mesh, false, false, Vec3()},
        {"box against box", box, box, false, false, Vec3()},
        {"mesh against box", mesh, box, false, false, Vec3()},
        {"NaN centre", {Vec3(NOT_A_NUMBER, 0, 0)}, origin, false, false, UNTOUCHED},
        {"infinite radius", {Vec3(), INF}, origin, false, false, UNTOUCHED},
        {"NaN velocity", {Vec3(), 1, Detail::NONE, 1, Vec3(0, NOT_A_NUMBER, 0)}, origin, false, false, UNTOUCHED},
    };
    for (const PairCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This reference is held while the second collider is created, so the test relies on
        // adding a component not moving the existing ones.
        const C_Collider& a = Collider(c.a);
        const C_Collider& b = Collider(c.b);
        // Reset for each row, so that a mesh hit in one row cannot pass for one in the next.
        bool meshContact = false;
        Vec3 push = UNTOUCHED;
        EXPECT_EQ(TestColliderPair(a, b, meshContact, push), c.hit);
        EXPECT_EQ(meshContact, c.meshContact);
        ExpectVec3Near(push, c.push, 1e-4f);
    }
}

// The push is for the instance. A bounding-sphere overlap counts as a touch unless the detail is a
// box that is missed. A missed mesh still returns true, but without mesh contact and with a zero
// push.
TEST_F(NarrowPhaseTest, InstanceAgainstColliderTouchesUnlessTheBoxSaysOtherwise)
{
    struct Case
    {
        const char* what;
        Vec3 centre;
        Vec3 velocity;
        Party collider;
        bool hit;
        bool meshContact;
        Vec3 push;
    };
    // In "box missed" the spheres overlap by 1 + 1.8 - 2.5 = 0.3, and that push stays although the
    // result is false. A touched box replaces it with its own: at 1.9 the depth of 0.1 becomes
    // 0.5.
    const Case cases[] = {
        {"spheres overlapping", Vec3(1.5f, 0, 0), Vec3(), {}, true, false, Vec3(0.5f, 0, 0)},
        {"spheres apart", Vec3(2.01f, 0, 0), Vec3(), {}, false, false, UNTOUCHED},
        {"instance velocity", Vec3(2.5f, 0, 0), Vec3(-0.6f, 0, 0), {}, true, false, Vec3(0.1f, 0, 0)},
        {"collider velocity",
         Vec3(2.5f, 0, 0),
         Vec3(),
         {Vec3(), 1, Detail::NONE, 1, Vec3(0.6f, 0, 0)},
         true,
         false,
         Vec3(0.1f, 0, 0)},
        // Where the collider pair test gives no contact, the instance touches.
        {"detail sphere", Vec3(1.5f, 0, 0), Vec3(), {Vec3(), 1, Detail::SPHERE, 1}, true, false, Vec3(0.5f, 0, 0)},
        {"box touched", Vec3(1.9f, 0, 0), Vec3(), {Vec3(), 1.8f, Detail::BOX, 1}, true, false, Vec3(0.5f, 0, 0)},
        // The miss leaves the bounding-sphere push in place.
        {"box missed", Vec3(2.5f, 0, 0), Vec3(), {Vec3(), 1.8f, Detail::BOX, 1}, false, false, Vec3(0.3f, 0, 0)},
        {"mesh touched", Vec3(0, 0, 0.25f), Vec3(), {Vec3(), 3, Detail::MESH}, true, true, Vec3(0, 0, 0.75f)},
        {"mesh missed", Vec3(0, 0, 1.5f), Vec3(), {Vec3(), 3, Detail::MESH}, true, false, Vec3()},
        {"NaN instance", Vec3(0, NOT_A_NUMBER, 0), Vec3(), {}, false, false, UNTOUCHED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const C_Collider& collider = Collider(c.collider);
        bool meshContact = false;
        Vec3 push = UNTOUCHED;
        EXPECT_EQ(TestInstanceAgainstCollider(Instance(c.centre, 1), c.velocity, collider, meshContact, push), c.hit);
        EXPECT_EQ(meshContact, c.meshContact);
        ExpectVec3Near(push, c.push, 1e-4f);
    }
}

// The first instance sits at the origin with radius 1, and both velocities are applied before
// measuring. At 2.5, closing by 0.3 each leaves 1.9 and a push of 0.1; at 1.5, parting by 0.3 each
// gives 2.1, more than the radii's sum of 2, so spheres that overlap now are reported apart.
TEST(NarrowPhase, InstancePairTestsBoundingSpheresOnly)
{
    struct Case
    {
        const char* what;
        Vec3 b;
        Vec3 velocityA;
        Vec3 velocityB;
        bool hit;
        Vec3 push;
    };
    const Case cases[] = {
        {"overlapping", Vec3(0, 0, 1.5f), Vec3(), Vec3(), true, Vec3(0, 0, -0.5f)},
        {"touching", Vec3(0, 0, 2), Vec3(), Vec3(), true, Vec3()},
        {"coinciding", Vec3(), Vec3(), Vec3(), true, Vec3()},
        {"apart", Vec3(0, 0, 2.01f), Vec3(), Vec3(), false, UNTOUCHED},
        {"moving together", Vec3(0, 0, 2.5f), Vec3(0, 0, 0.3f), Vec3(0, 0, -0.3f), true, Vec3(0, 0, -0.1f)},
        {"moving apart", Vec3(0, 0, 1.5f), Vec3(0, 0, -0.3f), Vec3(0, 0, 0.3f), false, UNTOUCHED},
        {"infinite centre", Vec3(0, 0, INF), Vec3(), Vec3(), false, UNTOUCHED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool meshContact = false;
        Vec3 push = UNTOUCHED;
        EXPECT_EQ(TestInstancePair(Instance(Vec3(), 1), c.velocityA, Instance(c.b, 1), c.velocityB, meshContact, push),
                  c.hit);
        EXPECT_FALSE(meshContact);
        ExpectVec3Near(push, c.push, 1e-4f);
    }
    bool meshContact = false;
    Vec3 push = UNTOUCHED;
    // An instance with no shapes has no bounding sphere to read, and must give a miss instead of
    // reaching into an empty list.
    EXPECT_FALSE(TestInstancePair(InstanceCollider(), Vec3(), Instance(Vec3(), 1), Vec3(), meshContact, push));
}
