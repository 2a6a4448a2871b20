// The collision queries against hand-built colliders: sweeps, sphere overlaps and beam casts
// against one target, and the map walks (the tag ray, the sphere search, the occupied test)
// over colliders filed in the collision manager's maps.
#include "physics/CollisionQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"

namespace
{
// The value is negative so that it can't be mistaken for a distance along a beam. A miss row
// stores it as the expected distance, and one comparison then covers hits and misses alike.
constexpr float UNTOUCHED = -7.0f; // A distance no query writes, to see when a miss leaves it alone

// Every kind except EMPTY also gets the bounding sphere, which goes into the list ahead of the
// detail shape.
enum class Detail
{
    NONE,   // The bounding sphere alone
    BOX,    // A box of half size detailSize at the centre, turned by angle about +z
    SPHERE, // A sphere of radius detailSize at the centre
    MESH,   // The floor triangle z = 0 around the origin, wherever the centre is
    EMPTY,  // No shapes at all
};

// One target: its bounding sphere, an optional detail shape, its body's velocity (no body
// when body is false).
struct Target
{
    // Must stay non-explicit with defaults, because the case tables write targets as brace lists:
    // {Vec3(0, 1, 0)} is a unit sphere there, with no detail and a body at rest. An explicit
    // constructor would stop those lists from compiling.
    Target(const Vec3& centre_ = Vec3(), float radius_ = 1, Detail detail_ = Detail::NONE, float detailSize_ = 1,
           const Vec3& velocity_ = Vec3(), bool body_ = true, float angle_ = 0)
        : centre(centre_), radius(radius_), detail(detail_), detailSize(detailSize_), velocity(velocity_), body(body_),
          angle(angle_)
    {
    }

    Vec3 centre;
    float radius = 1;
    Detail detail = Detail::NONE;
    float detailSize = 1;
    Vec3 velocity;
    bool body = true;
    float angle = 0; // Degrees about +z, boxes only
};

// Builds the shapes in world coordinates, with the bounding sphere as the first entry and the
// detail as the second. That order is what tells the two apart when both are spheres.
std::vector<ShapeEntry> ShapesOf(const Target& t)
{
    std::vector<ShapeEntry> shapes;
    // Leaves before the bounding sphere is added, so the list is truly empty and the radius of
    // such a target has no effect.
    if (t.detail == Detail::EMPTY) return shapes;
    shapes.emplace_back(std::make_unique<ShapeSphere>(t.centre, t.radius));
    if (t.detail == Detail::BOX)
    {
        const float a = DegreesToRadians(t.angle);
        auto box = std::make_unique<ShapeOBB>();
        box->centre = Vec4(t.centre.x, t.centre.y, t.centre.z, 1);
        // A turn about +z moves these two axes alone, so no third one is written. At 45 degrees
        // axis0 is about (0.71, 0.71, 0) and axis1 about (-0.71, 0.71, 0).
        box->axis0 = Vec4(std::cos(a), std::sin(a), 0, 0);
        box->axis1 = Vec4(-std::sin(a), std::cos(a), 0, 0);
        box->halfExtents = Vec3(t.detailSize, t.detailSize, t.detailSize);
        shapes.emplace_back(std::move(box));
    }
    if (t.detail == Detail::SPHERE) shapes.emplace_back(std::make_unique<ShapeSphere>(t.centre, t.detailSize));
    if (t.detail == Detail::MESH)
    {
        // The corners ignore t.centre. A row can so put the bounding sphere at x = 50, leave the
        // triangle at the origin, and tell which of the two a query reads.
        const std::vector<Vec3> floor = {Vec3(-2, -2, 0), Vec3(2, -2, 0), Vec3(0, 2, 0)};
        shapes.emplace_back(std::make_unique<ShapeMesh>(floor, std::vector<ShapeTriangle>{{0, 1, 2}}));
    }
    return shapes;
}

// A sphere of radius 1 whose body moves by velocity.
Target Moving(const Vec3& centre, const Vec3& velocity) { return Target(centre, 1, Detail::NONE, 1, velocity); }
// A sphere of radius 1 without a body.
Target Bodiless(const Vec3& centre) { return Target(centre, 1, Detail::NONE, 1, Vec3(), false); }
// A bounding sphere of radius with a detail of size, at centre.
Target Detailed(Detail detail, float radius, float size, const Vec3& centre = Vec3(), float angle = 0)
{
    return Target(centre, radius, detail, size, Vec3(), true, angle);
}

// An instance collider needs no object or component here: the tests hand it straight to the query,
// along with a velocity where one matters. A default InstanceCollider stands for the empty shape
// list.
InstanceCollider Instance(const Vec3& centre, float radius)
{
    InstanceCollider inst;
    inst.shapes.emplace_back(std::make_unique<ShapeSphere>(centre, radius));
    return inst;
}

class CollisionQueriesTest : public HeadlessObjectsTest
{
protected:
    // An object at t's centre with a transform, a collider of t's shapes and (when t says so)
    // a body; the object's index. The collider is not filed.
    int Make(const Target& t)
    {
        // CreateObject returns an object index, while AddComponent returns an index into a
        // component pool. GetComponent takes the pool index and GetComponentOf the object index,
        // so the two must not be swapped.
        const int o = om->CreateObject("Body", "", "", "", "");
        // Position and shapes are both set from t.centre, because the tag ray compares the
        // position with its origin but casts at the shapes.
        om->GetComponent<C_Transform>(om->AddComponent(o, CT_Transform, Json::Value(), Json::Value()))->position =
            t.centre;
        // Without this component the sweeps and overlaps take the target as standing still, and
        // the tag ray passes it over.
        if (t.body)
            om->GetComponent<C_RigidBody>(om->AddComponent(o, CT_RigidBody, Json::Value(), Json::Value()))->velocity =
                t.velocity;
        ColliderOf(om->AddComponent(o, CT_Collider, Json::Value(), Json::Value())).shapes = ShapesOf(t);
        return o;
    }
    // The same, filed under tag in the collision manager's maps.
    int Filed(const Target& t, int tag)
    {
        const int o = Make(t);
        C_Collider& collider = *om->GetComponentOf<C_Collider>(o);
        // Keeps the collider's own tag equal to the map it is filed in.
        collider.collisionTag = tag;
        CollisionManager::Instance()->AddCollider(collider, tag);
        return o;
    }
    C_Collider& ColliderOf(int poolIndex) { return *om->GetComponent<C_Collider>(poolIndex); }
};
} // namespace

// The result is an AND over the target's shapes. One missed shape rejects the sweep, and an empty
// list, having nothing to miss, accepts it even 1000 units away.
TEST_F(CollisionQueriesTest, SweepAgainstObjectHitsWhenEveryShapeIsHit)
{
    struct Case
    {
        const char* what;
        Target target;
        Vec3 start;
        Vec3 displacement;
        // Zero asks for a point sweep along the segment; 0.5 asks for the sphere check of the
        // start and the end.
        float radius;
        bool hit;
    };
    const Vec3 west(-10, 0, 0);  // Where most sweeps start
    const Vec3 across(20, 0, 0); // From x = -10 to x = 10
    // Two units long, which sets the reach of the mesh rows. From z = 3 the floor is 3 away and is
    // missed. From z = -1 it lies 1 behind the start and still counts, because the distance is
    // compared without regard to side.
    const Vec3 down(0, 0, -2);
    // In the first row (0, -5, 0) + (0, 5, 0) puts the sphere on the path; in the second the same
    // velocity carries it to y = 5, well clear. Touching counts: a gap of exactly 1 hits and 1.01
    // misses. The sphere rows have a reach of 0.5 + 1 = 1.5, so a target at (9, -3, 0) moves to
    // (9, 0, 0), 1 from the end at x = 10, and is hit.
    const Case cases[] = {
        // A point sweep against the sphere advanced by the target's velocity.
        {"point, through the advanced sphere", Moving(Vec3(0, -5, 0), Vec3(0, 5, 0)), west, across, 0, true},
        {"point, through where it was", Moving(Vec3(), Vec3(0, 5, 0)), west, across, 0, false},
        {"point, passing at the radius", {Vec3(0, 1, 0)}, west, across, 0, true},
        {"point, passing just outside", {Vec3(0, 1.01f, 0)}, west, across, 0, false},
        {"point, target without a body", Bodiless(Vec3()), west, across, 0, true},
        // A sphere sweep checks its two ends only.
        {"sphere, overlap at the start", {Vec3(-11, 0, 0)}, west, across, 0.5f, true},
        {"sphere, at the end a step ahead", Moving(Vec3(9, -3, 0), Vec3(0, 3, 0)), west, across, 0.5f, true},
        {"sphere, at the end where it was", Moving(Vec3(10, 0, 0), Vec3(0, 3, 0)), west, across, 0.5f, false},
        {"sphere, through the middle", {Vec3()}, west, across, 0.5f, false},
        // The detail box must hold the end point.
        {"box, ending inside", Detailed(Detail::BOX, 5, 1), west, Vec3(10.5f, 0, 0), 0, true},
        {"box, ending on its face", Detailed(Detail::BOX, 5, 1), west, Vec3(9, 0, 0), 0, true},
        {"box, ending inside, sphere missed", Detailed(Detail::BOX, 1, 3), Vec3(2.5f, -10, 0), Vec3(0, 10, 0), 0,
         false},
        {"box, through it, ending beyond", Detailed(Detail::BOX, 5, 1), west, across, 0, false},
        {"box turned, ending inside", Detailed(Detail::BOX, 5, 1, Vec3(), 45), west, Vec3(11.2f, 0, 0), 0, true},
        {"box unturned, ending beside", Detailed(Detail::BOX, 5, 1), west, Vec3(11.2f, 0, 0), 0, false},
        // The mesh detail: the segment's line crosses a triangle within its length of the start.
        {"mesh, down through the floor", Detailed(Detail::MESH, 5, 1), Vec3(0, 0, 1), down, 0, true},
        {"mesh, stopping above the floor", Detailed(Detail::MESH, 5, 1), Vec3(0, 0, 3), down, 0, false},
        {"mesh, the floor behind the start", Detailed(Detail::MESH, 5, 1), Vec3(0, 0, -1), down, 0, true},
        {"empty list, far away", Detailed(Detail::EMPTY, 1, 1), Vec3(1000, 0, 0), Vec3(1, 0, 0), 0, true},
    };
    // The box pair above ends at x = -10 + 11.2 = 1.2. An unturned box of half size 1 stops at x =
    // 1, but turned by 45 degrees its corner reaches about 1.41 and holds the point. The row with
    // the missed sphere ends at (2.5, 0, 0), inside a box of half size 3, yet passes 2.5 from the
    // centre of a unit sphere, and the sphere decides.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row makes its own object and passes its index directly, so targets left from
        // earlier rows play no part.
        EXPECT_EQ(SweepAgainstObject(c.start, c.displacement, c.radius, Make(c.target)), c.hit);
    }
}

// A missing collider gives false, the opposite of a collider with an empty shape list, so the two
// cases must be told apart before the shapes are walked.
TEST_F(CollisionQueriesTest, QueriesNeverMeetAnObjectWithoutACollider)
{
    const int bare = om->CreateObject("Bare", "", "", "", "");
    om->AddComponent(bare, CT_Transform, Json::Value(), Json::Value());
    EXPECT_FALSE(SweepAgainstObject(Vec3(), Vec3(1, 0, 0), 1, bare));
    EXPECT_FALSE(SphereOverlapsObject(Vec3(), 1, Vec3(), bare));
    // Indices that belong to no object, one far too high and one negative, must give false as
    // well.
    EXPECT_FALSE(SweepAgainstObject(Vec3(), Vec3(1, 0, 0), 1, 12345));
    EXPECT_FALSE(SphereOverlapsObject(Vec3(), 1, Vec3(), -1));
}

TEST_F(CollisionQueriesTest, SweepAgainstInstanceUsesTheGivenVelocity)
{
    // The velocity comes from the caller, since an instance collider carries none. With (0, 5, 0)
    // this centre moves from y = -5 to the origin; with zero it stays 5 away from the path.
    const InstanceCollider inst = Instance(Vec3(0, -5, 0), 1);
    EXPECT_TRUE(SweepAgainstInstance(Vec3(-10, 0, 0), Vec3(20, 0, 0), inst, Vec3(0, 5, 0), 0));
    EXPECT_FALSE(SweepAgainstInstance(Vec3(-10, 0, 0), Vec3(20, 0, 0), inst, Vec3(), 0));
    // The sphere form looks at the end point, -10 + 10 = 0, which coincides with the moved centre.
    // Without the velocity the centres are 5 apart, against a reach of 1.5.
    EXPECT_TRUE(SweepAgainstInstance(Vec3(-10, 0, 0), Vec3(10, 0, 0), inst, Vec3(0, 5, 0), 0.5f));
    EXPECT_FALSE(SweepAgainstInstance(Vec3(-10, 0, 0), Vec3(10, 0, 0), inst, Vec3(), 0.5f));
    // As with objects, an empty list counts as hit wherever the sweep is.
    EXPECT_TRUE(SweepAgainstInstance(Vec3(100, 0, 0), Vec3(1, 0, 0), InstanceCollider(), Vec3(), 0));
}

// Each sphere in the list must be met, at the start or at the end of the motion; the path between
// the two isn't searched. Boxes and meshes are passed over, so they can neither cause nor prevent
// an overlap.
TEST_F(CollisionQueriesTest, SphereOverlapsObjectWhenNoSphereIsMissed)
{
    struct Case
    {
        const char* what;
        Target target;
        Vec3 centre;
        float radius;
        Vec3 displacement;
        bool hit;
    };
    // Two unit spheres meet at a distance of 2, touching included. For the moving target the end
    // is seen at 0 + 13 - 5 = 8, which is 2 from x = 10 and hits. With the target at rest the end
    // stays at 13, which is 3 away and misses. In the first mesh row the centres are 6 apart and
    // the reach is 5 + 1.5 = 6.5.
    const Case cases[] = {
        {"touching at the start", {Vec3(2, 0, 0)}, Vec3(), 1, Vec3(), true},
        {"apart, no motion", {Vec3(2.01f, 0, 0)}, Vec3(), 1, Vec3(), false},
        // The end is seen from the target: centre + displacement - velocity.
        {"meeting a moving target", Moving(Vec3(10, 0, 0), Vec3(5, 0, 0)), Vec3(), 1, Vec3(13, 0, 0), true},
        {"overshooting a target at rest", {Vec3(10, 0, 0)}, Vec3(), 1, Vec3(13, 0, 0), false},
        {"overshooting a target without a body", Bodiless(Vec3(10, 0, 0)), Vec3(), 1, Vec3(13, 0, 0), false},
        // Only the spheres count.
        {"mesh far, bounding sphere met", Detailed(Detail::MESH, 5, 1, Vec3(50, 0, 0)), Vec3(56, 0, 0), 1.5f, Vec3(),
         true},
        {"mesh met, bounding sphere missed", Detailed(Detail::MESH, 5, 1, Vec3(50, 0, 0)), Vec3(0, 0, 0.5f), 1, Vec3(),
         false},
        {"box missed, bounding sphere met", Detailed(Detail::BOX, 5, 1), Vec3(5, 0, 0), 1, Vec3(), true},
        {"detail sphere missed", Detailed(Detail::SPHERE, 5, 1), Vec3(5, 0, 0), 1, Vec3(), false},
        {"detail sphere met", Detailed(Detail::SPHERE, 5, 1), Vec3(1.5f, 0, 0), 1, Vec3(), true},
        {"empty list", Detailed(Detail::EMPTY, 1, 1), Vec3(1000, 0, 0), 1, Vec3(), true},
    };
    // In the detail sphere rows above, a centre at x = 5 meets the bounding sphere but is 5 from a
    // detail with a reach of 2, so the AND fails. At x = 1.5 both are met.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SphereOverlapsObject(c.centre, c.radius, c.displacement, Make(c.target)), c.hit);
    }
}

TEST_F(CollisionQueriesTest, SphereOverlapsInstanceSeesTheEndFromTheInstance)
{
    // The same numbers as the moving target of the object test: 13 - 5 = 8 touches the sphere at x
    // = 10, and 13 does not.
    const InstanceCollider inst = Instance(Vec3(10, 0, 0), 1);
    EXPECT_TRUE(SphereOverlapsInstance(Vec3(), 1, Vec3(13, 0, 0), inst, Vec3(5, 0, 0)));
    EXPECT_FALSE(SphereOverlapsInstance(Vec3(), 1, Vec3(13, 0, 0), inst, Vec3()));
    // With no displacement and no velocity the start position decides: 8 and 10 are exactly the
    // two radii apart.
    EXPECT_TRUE(SphereOverlapsInstance(Vec3(8, 0, 0), 1, Vec3(), inst, Vec3()));
    EXPECT_TRUE(SphereOverlapsInstance(Vec3(1000, 0, 0), 1, Vec3(), InstanceCollider(), Vec3()));
}

// The bounding sphere is cast at when it is the sole shape. With a detail present only a box can
// be hit; a sphere or mesh detail gives no hit even when the beam passes straight through it.
TEST_F(CollisionQueriesTest, RaycastColliderCastsAtTheSphereAloneOrTheBox)
{
    struct Case
    {
        const char* what;
        Target target;
        Vec3 displacement;
        Vec3 origin;
        float beam;
        bool hit;
        float distance; // UNTOUCHED for a miss
    };
    // A sphere reports the distance along the beam to its centre, 10, not to its surface at 9. A
    // box reports its near face, 10 - 2 = 8, and the beam radius grows the box, giving 10 - 2 - 1
    // = 7. Sideways, 1.5 is within 1 + 0.6 but outside 1 + 0.4. The missed box spans x = 1 to 5,
    // so the ray at x = 0 passes it while still inside the bounding sphere.
    const Case cases[] = {
        {"sphere alone, straight on", {Vec3(0, 0, 10)}, Vec3(), Vec3(), 0, true, 10},
        {"sphere alone, widened by the beam", {Vec3(1.5f, 0, 10)}, Vec3(), Vec3(), 0.6f, true, 10},
        {"sphere alone, beside the beam", {Vec3(1.5f, 0, 10)}, Vec3(), Vec3(), 0.4f, false, UNTOUCHED},
        {"sphere alone, moved into the beam", {Vec3(5, 0, 10)}, Vec3(-5, 0, 0), Vec3(), 0, true, 10},
        {"sphere alone, beyond the length", {Vec3(0, 0, 30)}, Vec3(), Vec3(), 0, false, UNTOUCHED},
        {"box detail, its near face", {Vec3(0, 0, 10), 5, Detail::BOX, 2}, Vec3(), Vec3(), 0, true, 8},
        {"box detail, widened by the beam", {Vec3(2.5f, 0, 10), 5, Detail::BOX, 2}, Vec3(), Vec3(), 1, true, 7},
        {"box detail missed, sphere met", Detailed(Detail::BOX, 5, 2, Vec3(3, 0, 10)), Vec3(), Vec3(), 0, false,
         UNTOUCHED},
        {"sphere detail", {Vec3(0, 0, 10), 5, Detail::SPHERE, 2}, Vec3(), Vec3(), 0, false, UNTOUCHED},
        {"mesh detail straight through", {Vec3(), 5, Detail::MESH}, Vec3(), Vec3(0, 0, -10), 0, false, UNTOUCHED},
        {"empty list", {Vec3(0, 0, 10), 1, Detail::EMPTY}, Vec3(), Vec3(), 0, false, UNTOUCHED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew for each row, so that a distance from an earlier hit can't pass for an
        // untouched one.
        float distance = UNTOUCHED;
        const C_Collider& collider = *om->GetComponentOf<C_Collider>(Make(c.target));
        EXPECT_EQ(RaycastCollider(distance, collider, c.displacement, c.origin, Vec3(0, 0, 1), c.beam, 20), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
    }
}

TEST_F(CollisionQueriesTest, RaycastInstanceCastsAtItsSphere)
{
    float distance = UNTOUCHED;
    // The displacement brings the sphere to x = 5 - 4.5 = 0.5, within 1 + 0.6 of the beam. Without
    // it the sphere stays 5 to the side.
    EXPECT_TRUE(
        RaycastInstance(distance, Instance(Vec3(5, 0, 10), 1), Vec3(-4.5f, 0, 0), Vec3(), Vec3(0, 0, 1), 0.6f, 20));
    EXPECT_FLOAT_EQ(distance, 10);
    distance = UNTOUCHED;
    EXPECT_FALSE(RaycastInstance(distance, Instance(Vec3(5, 0, 10), 1), Vec3(), Vec3(), Vec3(0, 0, 1), 0.6f, 20));
    // An empty list is a miss for a ray, unlike for the sweep and the overlap. The check below
    // then covers both misses at once.
    EXPECT_FALSE(RaycastInstance(distance, InstanceCollider(), Vec3(), Vec3(), Vec3(0, 0, 1), 0, 20));
    EXPECT_FLOAT_EQ(distance, UNTOUCHED);
}

// A collider must pass several tests: its tag is asked for, its object is active and has a rigid
// body, its position isn't behind the origin, and the ray meets its sphere or box. The body's
// velocity serves as the displacement, so a sphere at x = 5 moving by -5 is met at x = 0.
TEST_F(CollisionQueriesTest, RaycastTagsTestsActiveBodiesInFrontOfTheOrigin)
{
    struct Case
    {
        const char* what;
        Target target;
        int tag;
        std::vector<int> tags;
        bool hit;
    };
    const Vec3 ahead(0, 0, 10);
    const Case cases[] = {
        {"sphere ahead", {ahead}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, true},
        {"sphere moving into the ray", Moving(Vec3(5, 0, 10), Vec3(-5, 0, 0)), TAG_ASTEROIDS, {TAG_ASTEROIDS}, true},
        {"sphere beside the ray", {Vec3(5, 0, 10)}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, false},
        {"beyond the length", {Vec3(0, 0, 30)}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, false},
        {"another tag asked", {ahead}, TAG_ASTEROIDS, {TAG_MAINSHIP, TAG_ENEMY}, false},
        {"second of the tags asked", {ahead}, TAG_ENEMY, {TAG_MAINSHIP, TAG_ENEMY}, true},
        {"tag -1", {ahead}, TAG_NONE, {TAG_NONE}, true},
        {"a tag that reads the empty map", {ahead}, TAG_ASTEROIDS, {TAG_INSTANCE, 7, -2}, false},
        {"no rigid body", Bodiless(ahead), TAG_ASTEROIDS, {TAG_ASTEROIDS}, false},
        // Its position is 0.5 behind the origin, its sphere reaches 1.5 ahead.
        {"position behind the origin", {Vec3(0, 0, -0.5f), 2}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, false},
        {"position level with the origin", {Vec3(0.5f, 0, 0)}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, true},
        {"box detail in the ray", {ahead, 5, Detail::BOX, 2}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, true},
        {"box detail beside the ray", {Vec3(3, 0, 10), 5, Detail::BOX, 2}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, false},
        {"sphere detail is not tested", {ahead, 5, Detail::SPHERE, 2}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, false},
        {"mesh detail is not tested", {Vec3(0, 0, 10), 5, Detail::MESH}, TAG_ASTEROIDS, {TAG_ASTEROIDS}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The ray walks the maps, so the collider filed by the row before has to go, or it could
        // be hit in place of this one.
        CollisionManager::Instance()->Clear();
        Filed(c.target, c.tag);
        // The direction is deliberately not of unit length. The sphere at z = 30 must still be out
        // of range, which it would not be if the length of 20 were stretched threefold to 60.
        EXPECT_EQ(RaycastTags(Vec3(), Vec3(0, 0, 3), 20, c.tags), c.hit);
    }
}

TEST_F(CollisionQueriesTest, RaycastTagsSkipsInactiveObjects)
{
    const int o = Filed({Vec3(0, 0, 10)}, TAG_ENEMY);
    // The collider stays filed while the flag changes, so the flag has to be read when the ray is
    // cast, not when the collider is added.
    om->GetObject(o)->active = false;
    EXPECT_FALSE(RaycastTags(Vec3(), Vec3(0, 0, 1), 20, {TAG_ENEMY}));
    om->GetObject(o)->active = true;
    EXPECT_TRUE(RaycastTags(Vec3(), Vec3(0, 0, 1), 20, {TAG_ENEMY}));
}

// The ray tests tags 0, 1 and 2 less those excluded. Tag -1 is never among them, not even with an
// empty exclusion list, and repeated or unknown tags in the list change nothing.
TEST_F(CollisionQueriesTest, RaycastExcludingTagsCanHitOnlyTagsZeroToTwoNotLeftOut)
{
    // One collider of each filed tag, each on its own ray along +z.
    const int tags[] = {TAG_MAINSHIP, TAG_ASTEROIDS, TAG_ENEMY, TAG_NONE};
    // The unit spheres stand 10 apart in x, so a ray fired at one can't meet its neighbour and
    // each answer belongs to a single tag.
    for (int i = 0; i < 4; ++i) Filed({Vec3(10.0f * i, 0, 10)}, tags[i]);
    struct Case
    {
        std::vector<int> excluded;
        bool hits[4]; // Tags 0, 1, 2, -1
    };
    const Case cases[] = {
        {{}, {true, true, true, false}},
        {{TAG_ENEMY}, {true, true, false, false}},
        {{TAG_ENEMY, TAG_ENEMY, 42}, {true, true, false, false}},
        {{TAG_MAINSHIP, TAG_ASTEROIDS}, {false, false, true, false}},
        {{TAG_NONE}, {true, true, true, false}},
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(testing::Message()
                         << "excluding " << c.excluded.size() << " tags, collider of tag " << tags[i]);
            // Index i picks the lane, the tag filed there and the expected column together, so the
            // order of tags and of hits must stay the same.
            EXPECT_EQ(RaycastExcludingTags(Vec3(10.0f * i, 0, 0), Vec3(0, 0, 1), 20, c.excluded), c.hits[i]);
        }
    }
}

TEST_F(CollisionQueriesTest, FindObjectsInSphereListsActiveOverlapsInIndexOrder)
{
    // Creation order fixes the object indices, so first comes before second. Of the others, far is
    // out of reach, inactive is switched off, and asteroid overlaps but is filed in a different
    // map.
    const int far = Make({Vec3(100, 0, 0)});
    const int inactive = Make({Vec3(1, 0, 0)});
    const int first = Make({Vec3(0, 1, 0)});
    const int asteroid = Make({Vec3(0, 0, 1)});
    const int second = Make({Vec3(0, -1, 0)});
    // Filed last first: the map's order is the object index, not the filing order.
    CollisionManager* cm = CollisionManager::Instance();
    for (const int o : {second, inactive, far, first}) cm->AddCollider(*om->GetComponentOf<C_Collider>(o), TAG_ENEMY);
    cm->AddCollider(*om->GetComponentOf<C_Collider>(asteroid), TAG_ASTEROIDS);
    om->GetObject(inactive)->active = false;

    // The reach is 1 + 1 = 2 and the two expected spheres are 1 away, so both overlap clearly.
    const std::vector<ColliderRef> found = FindObjectsInSphere(Vec3(), 1, Vec3(), cm->MapForTag(TAG_ENEMY));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].object, first);
    EXPECT_EQ(found[1].object, second);
    // An instance of -1 marks an ordinary collider, as opposed to a member of a swarm.
    EXPECT_EQ(found[0].instance, -1);
    EXPECT_EQ(found[1].instance, -1);
    EXPECT_TRUE(FindObjectsInSphere(Vec3(50, 50, 50), 1, Vec3(), cm->MapForTag(TAG_ENEMY)).empty());
    // Nothing was filed in this map, so the result is empty although the same sphere finds two
    // objects in the enemy map.
    EXPECT_TRUE(FindObjectsInSphere(Vec3(), 1, Vec3(), cm->Map(4)).empty());
}

// The object's own shapes are tried at the spot against the other filed colliders. Empty lists are
// not symmetric here: an object with no shapes of its own finds every spot free, while another
// collider with no shapes occupies every spot.
TEST_F(CollisionQueriesTest, IsPositionOccupiedByAnotherEnabledColliderOfTagZeroToTwo)
{
    struct Case
    {
        const char* what;
        float ownRadius;
        Detail ownDetail;
        Target other;
        int otherTag;
        bool otherDisabled;
        bool otherActive;
        bool occupied;
    };
    // The spot is the origin; the other collider sits at x = 2.5 unless said otherwise.
    const Vec3 near(2.5f, 0, 0);
    // The other sphere has radius 1, so an own radius of 2 reaches 3 and covers the distance of
    // 2.5, while an own radius of 1 reaches 2 and falls short.
    const Case cases[] = {
        {"tag 0 within reach", 2, Detail::NONE, {near}, TAG_MAINSHIP, false, true, true},
        {"tag 1 within reach", 2, Detail::NONE, {near}, TAG_ASTEROIDS, false, true, true},
        {"tag 2 within reach", 2, Detail::NONE, {near}, TAG_ENEMY, false, true, true},
        {"own sphere too small to reach", 1, Detail::NONE, {near}, TAG_ENEMY, false, true, false},
        {"tag -1", 2, Detail::NONE, {near}, TAG_NONE, false, true, false},
        {"disabled", 2, Detail::NONE, {near}, TAG_ENEMY, true, true, false},
        {"inactive", 2, Detail::NONE, {near}, TAG_ENEMY, false, false, false},
        {"own list empty", 2, Detail::EMPTY, {near}, TAG_ENEMY, false, true, false},
        {"other's empty list everywhere", 2, Detail::NONE, Detailed(Detail::EMPTY, 1, 1), TAG_ENEMY, false, true, true},
    };
    CollisionManager* cm = CollisionManager::Instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the pair filed by the previous row, which would otherwise still occupy the spot.
        cm->Clear();
        // The object itself, filed where the spot is: it never occupies its own spot.
        const int self = Filed({Vec3(), c.ownRadius, c.ownDetail}, TAG_ENEMY);
        const int other = Filed(c.other, c.otherTag);
        // Two separate switches: disabled belongs to the collider, active to the whole object.
        // Either one is enough to free the spot.
        om->GetComponentOf<C_Collider>(other)->disabled = c.otherDisabled;
        om->GetObject(other)->active = c.otherActive;
        EXPECT_EQ(IsPositionOccupied(self, Vec3()), c.occupied);
    }
}

TEST_F(CollisionQueriesTest, IsPositionOccupiedIsFalseForAnObjectWithoutACollider)
{
    // A collider sits right on the spot, so the false results below come from the asking object
    // having no collider and not from empty maps.
    Filed({Vec3()}, TAG_ENEMY);
    const int bare = om->CreateObject("Bare", "", "", "", "");
    EXPECT_FALSE(IsPositionOccupied(bare, Vec3()));
    EXPECT_FALSE(IsPositionOccupied(-1, Vec3()));
}
