// The collision manager through the real object manager: the maps by tag, the tree over
// "Boundary" (and the root it builds without one), filing by the straddle rule, the root's
// gathered lists, the 1/10000 rule for unmoved colliders, instance filing, restarts, a
// pending state change and the contact clearing. Shapes, tags and registrations are set by
// hand, so no collider runs its own update here.
#include "physics/CollisionManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/ObjectManager.h"
#include "enemies/C_LevelBoundary.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"

namespace
{
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr int IN_ROOT = -1; // In the tables: filed in the root, not in a leaf
// Child index bits of a leaf: positive x, y, z.
constexpr int PX = 1;
constexpr int PY = 2;
constexpr int PZ = 4;

using Entries = std::vector<std::pair<int, int>>; // (object, pool index), comparable

class CollisionManagerTest : public HeadlessObjectsTest
{
protected:
    CollisionManager& Manager() { return *CollisionManager::Instance(); }

    // "Boundary" over the play area centre +- outerRadius.
    int MakeBoundary(const Vec3& centre, float outerRadius)
    {
        const int object = om->CreateObject("Boundary", "Boundary.json", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_LevelBoundary, Json::Value(), Json::Value());
        om->GetComponentOf<C_Transform>(object)->position = centre;
        om->GetComponentOf<C_LevelBoundary>(object)->OuterRadius = outerRadius;
        return object;
    }

    // An object at rest with a collider of one bounding sphere, registered under its tag.
    int MakeCollider(const Vec3& at, float radius, int tag)
    {
        const int object = om->CreateObject("Rock", "Rock.json", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        TransformOf(object).position = at;
        TransformOf(object).previousPosition = at;
        om->AddComponent(object, CT_Collider, Json::Value(), Json::Value());
        C_Collider& collider = ColliderOf(object);
        collider.shapes.emplace_back(std::make_unique<ShapeSphere>(at, radius));
        collider.collisionTag = tag;
        Manager().AddCollider(collider, tag);
        return object;
    }

    // An instanced object: one record per entry and, unless told otherwise, as many
    // instance colliders, each with a unit sphere at its record's position.
    int MakeSwarm(const std::vector<InstanceTransform>& records, int tag = TAG_INSTANCE_ENEMY, int colliders = -1)
    {
        const int object = om->CreateObject("Swarm", "Swarm.json", "", "", "");
        om->AddComponent(object, CT_TransformInstance, Json::Value(), Json::Value());
        om->AddComponent(object, CT_ColliderInstance, Json::Value(), Json::Value());
        om->GetComponentOf<C_TransformInstance>(object)->instances = records;
        C_ColliderInstance& swarm = SwarmOf(object);
        swarm.collisionTag = tag;
        const size_t count = colliders < 0 ? records.size() : static_cast<size_t>(colliders);
        swarm.instanceCount = static_cast<int>(count);
        swarm.instanceColliders.reserve(count); // Exactly: a record past the end is a heap overflow
        for (size_t i = 0; i < count; ++i)
        {
            const Vec3 at = i < records.size() ? records[i].position : Vec3();
            InstanceCollider collider;
            collider.shapes.emplace_back(std::make_unique<ShapeSphere>(at, 1.0f));
            swarm.instanceColliders.push_back(std::move(collider));
        }
        Manager().AddInstanceCollider(swarm);
        return object;
    }

    // Moves an object and its sphere, as a body's step and the collider's refresh would.
    void Move(int object, const Vec3& to)
    {
        C_Transform& transform = TransformOf(object);
        transform.previousPosition = transform.position;
        transform.position = to;
        SphereOf(object).centre = Vec4(to.x, to.y, to.z, 1);
    }
    void MoveInstance(int object, int instance, const Vec3& to)
    {
        InstanceTransform& record = om->GetComponentOf<C_TransformInstance>(object)->instances[instance];
        record.previousPosition = record.position;
        record.position = to;
        SwarmOf(object).instanceColliders[instance].shapes[0].Sphere()->centre = Vec4(to.x, to.y, to.z, 1);
    }

    C_Transform& TransformOf(int object) { return *om->GetComponentOf<C_Transform>(object); }
    C_Collider& ColliderOf(int object) { return *om->GetComponentOf<C_Collider>(object); }
    C_ColliderInstance& SwarmOf(int object) { return *om->GetComponentOf<C_ColliderInstance>(object); }
    ShapeSphere& SphereOf(int object) { return *ColliderOf(object).shapes[0].Sphere(); }
    int InstanceNode(int object, int instance) { return SwarmOf(object).instanceColliders[instance].octreeNode; }

    // The node index of a leaf by its child bits, or of the root for IN_ROOT.
    int NodeAt(int where)
    {
        if (where == IN_ROOT) return 0;
        const OctreeNode* root = Manager().Root();
        return root ? root->children[where] : NO_OCTREE_NODE;
    }
    Entries List(int where, int list)
    {
        Entries entries;
        const OctreeNode* node = Manager().Node(NodeAt(where));
        if (!node) return entries;
        for (const OctreeEntry& e : node->lists[list]) entries.emplace_back(e.object, e.component);
        return entries;
    }
    Entries ListForTag(int where, int tag) { return List(where, ListOfTag(tag)); }
    std::pair<int, int> Entry(int object, int type) { return {object, om->GetObject(object)->Slot(type)}; }
    std::pair<int, int> ColliderEntry(int object) { return Entry(object, CT_Collider); }
    std::pair<int, int> SwarmEntry(int object) { return Entry(object, CT_ColliderInstance); }

    // Every list of every node, to see that nothing was filed anywhere.
    size_t EntriesInTree()
    {
        size_t count = 0;
        for (int n = 0; n < Manager().NodeCount(); ++n)
        {
            for (const std::vector<OctreeEntry>& list : Manager().Node(n)->lists) count += list.size();
        }
        return count;
    }
};
} // namespace

TEST(CollisionTags, MapAndListOfEachTag)
{
    struct Case
    {
        int tag;
        int map;
        int list;
    };
    const Case cases[] = {
        {TAG_MAINSHIP, 0, 0},
        {TAG_ASTEROIDS, 1, 1},
        {TAG_ENEMY, 2, 2},
        {TAG_NONE, 3, 3},
        {-2, 4, 4},
        {INT_MIN, 4, 4},
        {TAG_INSTANCE_ENEMY, 4, 5},
        {TAG_INSTANCE, 4, 6},
        {TAG_INSTANCE_MISSILE, 4, 6},
        {TAG_NPC, 4, 6},
        {7, 4, 6},
        {INT_MAX, 4, 6},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MapOfTag(c.tag), c.map) << "tag " << c.tag;
        EXPECT_EQ(ListOfTag(c.tag), c.list) << "tag " << c.tag;
    }
}

TEST(CollisionTags, UnmovedAtOneTenThousandthAndFiniteOnly)
{
    struct Case
    {
        const char* what;
        Vec3 position;
        Vec3 previous;
        bool unmoved;
    };
    const Case cases[] = {
        {"equal", Vec3(1, 2, 3), Vec3(1, 2, 3), true},
        {"within one step of 1/10000", Vec3(1.00001f, 0, 0), Vec3(1.00009f, 0, 0), true},
        {"just below and above 0", Vec3(-0.00004f, 0, 0), Vec3(0.00004f, 0, 0), true},
        {"a step on x", Vec3(1, 0, 0), Vec3(1.00015f, 0, 0), false},
        {"a step on y", Vec3(0, 2.00001f, 0), Vec3(0, 2.0003f, 0), false},
        {"a step on z", Vec3(0, 0, -3), Vec3(0, 0, -3.0002f), false},
        {"close but across a step", Vec3(0.99999f, 0, 0), Vec3(1.00001f, 0, 0), false},
        {"one step below 0", Vec3(-0.00015f, 0, 0), Vec3(), false},
        {"equal beyond int range", Vec3(1e6f, 0, 0), Vec3(1e6f, 0, 0), true},
        {"apart beyond int range", Vec3(1e6f, 0, 0), Vec3(1e6f + 1, 0, 0), false},
        {"apart just beyond int range", Vec3(0, 3e5f, 0), Vec3(0, 3e5f + 0.5f, 0), false},
        {"apart beyond 64 bits", Vec3(0, 0, 1e30f), Vec3(0, 0, 2e30f), false},
        {"apart below 64 bits", Vec3(-1e30f, 0, 0), Vec3(-2e30f, 0, 0), false},
        {"NaN on both", Vec3(NOT_A_NUMBER, 0, 0), Vec3(NOT_A_NUMBER, 0, 0), false},
        {"NaN on one", Vec3(0, 0, 0), Vec3(0, NOT_A_NUMBER, 0), false},
        {"infinite on both", Vec3(0, 0, INF), Vec3(0, 0, INF), false},
        {"minus infinite on both", Vec3(-INF, 0, 0), Vec3(-INF, 0, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(PositionUnmoved(c.position, c.previous), c.unmoved) << c.what;
}

TEST_F(CollisionManagerTest, BuildsARootWithEightLeavesOverTheBoundary)
{
    struct Case
    {
        const char* what;
        bool boundary;
        bool transform;
        bool levelBoundary;
        Vec3 centre;
        float halfSize;
    };
    const Case cases[] = {
        {"a Boundary: its position and OuterRadius", true, true, true, Vec3(5, -6, 7), 250},
        {"no Boundary: the origin, the default radius", false, true, true, Vec3(), DEFAULT_OUTER_RADIUS},
        {"a Boundary without LevelBoundary", true, true, false, Vec3(), DEFAULT_OUTER_RADIUS},
        {"a Boundary without Transform", true, false, true, Vec3(), DEFAULT_OUTER_RADIUS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        Manager().Clear();
        const int object = om->CreateObject(c.boundary ? "Boundary" : "Edge", "Boundary.json", "", "", "");
        if (c.transform)
        {
            om->AddComponent(object, CT_Transform, ParseJson(R"({"position": [5, -6, 7]})"), Json::Value());
        }
        if (c.levelBoundary)
        {
            om->AddComponent(object, CT_LevelBoundary, ParseJson(R"({"OuterRadius": 250})"), Json::Value());
        }
        LoadKeepingInstanceRecords(*om);
        om->InitializeAll();
        // Twice, as a restart does: the old tree goes, the new one has the same shape.
        Manager().BuildOctree();
        Manager().BuildOctree();

        ASSERT_EQ(Manager().NodeCount(), 9);
        const OctreeNode& root = *Manager().Root();
        EXPECT_EQ(root.centre, c.centre);
        EXPECT_EQ(root.halfSize, c.halfSize);
        EXPECT_FALSE(root.IsLeaf());
        for (int i = 0; i < 8; ++i)
        {
            const OctreeNode* leaf = Manager().Node(root.children[i]);
            ASSERT_NE(leaf, nullptr) << "child " << i;
            const float h = c.halfSize / 2;
            const Vec3 offset(i & PX ? h : -h, i & PY ? h : -h, i & PZ ? h : -h);
            EXPECT_EQ(leaf->centre, c.centre + offset) << "child " << i;
            EXPECT_EQ(leaf->halfSize, h) << "child " << i;
            EXPECT_TRUE(leaf->IsLeaf()) << "child " << i;
        }
        EXPECT_EQ(Manager().Node(9), nullptr);
        EXPECT_EQ(Manager().Node(NO_OCTREE_NODE), nullptr);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(CollisionManagerTest, FilesInALeafUnlessTheSphereStraddlesAPlane)
{
    // Around the boundary centre (10, 20, 30), half size 100: leaves split at x 10, y 20, z 30.
    const Vec3 centre(10, 20, 30);
    struct Case
    {
        const char* what;
        Vec3 offset; // From the boundary centre
        float radius;
        int where; // Leaf child bits or IN_ROOT
    };
    const Case cases[] = {
        {"all positive", Vec3(50, 50, 50), 1, PX | PY | PZ},
        {"all negative", Vec3(-50, -50, -50), 1, 0},
        {"x and z positive", Vec3(50, -50, 50), 1, PX | PZ},
        {"y positive", Vec3(-50, 50, -50), 1, PY},
        {"touches the x plane exactly: descends", Vec3(5, 50, 50), 5, PX | PY | PZ},
        {"touches the y plane exactly from below", Vec3(50, -5, 50), 5, PX | PZ},
        {"straddles the x plane", Vec3(4, 50, 50), 5, IN_ROOT},
        {"straddles the z plane", Vec3(50, 50, -4.5f), 5, IN_ROOT},
        {"a point on the x plane: negative side", Vec3(0, 50, 50), 0, PY | PZ},
        {"a point on the z plane", Vec3(-40, 30, 0), 0, PY},
        {"a point on all three planes", Vec3(), 0, 0},
        {"outside the boundary: still its side's leaf", Vec3(500, -500, 500), 1, PX | PZ},
        {"larger than a leaf", Vec3(50, 50, 50), 60, IN_ROOT},
    };
    for (const bool instanced : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (instanced ? ", an instance" : ", a collider"));
            om->UnloadAll();
            Manager().Clear();
            MakeBoundary(centre, 100);
            int object = -1;
            if (instanced)
            {
                object = MakeSwarm({LiveInstance(centre + c.offset)});
                SwarmOf(object).instanceColliders[0].shapes[0].Sphere()->radius = c.radius;
            }
            else
            {
                object = MakeCollider(centre + c.offset, c.radius, TAG_ASTEROIDS);
            }
            // Filed by the level start, then again unmoved by the first frame's refiling.
            Manager().BuildOctree();
            Manager().RebuildOctree();
            const int node = instanced ? InstanceNode(object, 0) : ColliderOf(object).octreeNode;
            EXPECT_EQ(node, NodeAt(c.where));
            const Entries own = instanced ? List(c.where, MAP_INSTANCE_COLLIDERS) : ListForTag(c.where, TAG_ASTEROIDS);
            EXPECT_EQ(own, Entries{instanced ? SwarmEntry(object) : ColliderEntry(object)});
        }
    }
}

TEST_F(CollisionManagerTest, RootGathersTheLeavesTagsZeroOneTwoAndFourOnly)
{
    MakeBoundary(Vec3(), 100);
    const Vec3 leaf7(50, 50, 50);
    const Vec3 leaf0(-50, -50, -50);
    const Vec3 leaf3(50, 50, -50);
    const int shipInRoot = MakeCollider(Vec3(), 10, TAG_MAINSHIP);
    const int shipInLeaf = MakeCollider(leaf7, 1, TAG_MAINSHIP);
    const int rock = MakeCollider(leaf0, 1, TAG_ASTEROIDS);
    const int enemy = MakeCollider(leaf3, 1, TAG_ENEMY);
    const int untaggedInLeaf = MakeCollider(leaf7, 1, TAG_NONE);
    const int untaggedInRoot = MakeCollider(Vec3(), 10, TAG_NONE);
    const int instanceTag = MakeCollider(leaf7, 1, TAG_INSTANCE);
    const int belowNone = MakeCollider(leaf7, 1, -2);
    const int swarm = MakeSwarm({LiveInstance(leaf7), LiveInstance(leaf0), LiveInstance(Vec3(0, 50, 50))});
    const int missiles = MakeSwarm({LiveInstance(leaf7)}, TAG_INSTANCE_MISSILE);
    Manager().BuildOctree();
    Manager().RebuildOctree();

    // The root: its own entries first, then each leaf's in child order; tag -1 its own only.
    EXPECT_EQ(ListForTag(IN_ROOT, TAG_MAINSHIP), (Entries{ColliderEntry(shipInRoot), ColliderEntry(shipInLeaf)}));
    EXPECT_EQ(ListForTag(IN_ROOT, TAG_ASTEROIDS), Entries{ColliderEntry(rock)});
    EXPECT_EQ(ListForTag(IN_ROOT, TAG_ENEMY), Entries{ColliderEntry(enemy)});
    EXPECT_EQ(ListForTag(IN_ROOT, TAG_NONE), Entries{ColliderEntry(untaggedInRoot)});
    EXPECT_EQ(List(IN_ROOT, MAP_INSTANCE_COLLIDERS),
              (Entries{SwarmEntry(swarm), SwarmEntry(swarm), SwarmEntry(swarm)}));
    EXPECT_TRUE(List(IN_ROOT, 4).empty());
    EXPECT_TRUE(List(IN_ROOT, 6).empty());

    // A leaf holds its own only: the root's colliders are met from the root's side.
    const int all = PX | PY | PZ;
    EXPECT_EQ(ListForTag(all, TAG_MAINSHIP), Entries{ColliderEntry(shipInLeaf)});
    EXPECT_EQ(ListForTag(all, TAG_NONE), Entries{ColliderEntry(untaggedInLeaf)});
    EXPECT_EQ(List(all, MAP_INSTANCE_COLLIDERS), Entries{SwarmEntry(swarm)});
    EXPECT_TRUE(ListForTag(all, TAG_ASTEROIDS).empty());
    EXPECT_EQ(ListForTag(0, TAG_ASTEROIDS), Entries{ColliderEntry(rock)});
    EXPECT_EQ(List(0, MAP_INSTANCE_COLLIDERS), Entries{SwarmEntry(swarm)});
    EXPECT_EQ(ListForTag(PX | PY, TAG_ENEMY), Entries{ColliderEntry(enemy)});
    EXPECT_EQ(InstanceNode(swarm, 2), NodeAt(IN_ROOT));

    // Tags that are never listed still get a node, so they run their own pair tests.
    EXPECT_EQ(ColliderOf(instanceTag).octreeNode, NodeAt(all));
    EXPECT_EQ(ColliderOf(belowNone).octreeNode, NodeAt(all));
    EXPECT_EQ(InstanceNode(missiles, 0), NodeAt(all));
    EXPECT_EQ(EntriesInTree(), 14u); // The root's 3 own and 5 gathered, 6 in the leaves
}

TEST_F(CollisionManagerTest, UnmovedCollidersGoBackToTheirNodeWithoutDescending)
{
    MakeBoundary(Vec3(), 100);
    const int rock = MakeCollider(Vec3(-0.00004f, 50, 50), 0, TAG_ASTEROIDS);
    Manager().BuildOctree();
    EXPECT_EQ(ColliderOf(rock).octreeNode, NodeAt(PY | PZ));

    // Across the x plane, but within the same 1/10000: unmoved, so it stays on the negative side.
    Move(rock, Vec3(0.00004f, 50, 50));
    Manager().RebuildOctree();
    EXPECT_EQ(ColliderOf(rock).octreeNode, NodeAt(PY | PZ));
    EXPECT_EQ(ListForTag(PY | PZ, TAG_ASTEROIDS), Entries{ColliderEntry(rock)});
    // A sphere grown to straddle the planes while its object stands still is not refiled either.
    SphereOf(rock).radius = 60;
    Move(rock, Vec3(0.00004f, 50, 50));
    Manager().RebuildOctree();
    EXPECT_EQ(ColliderOf(rock).octreeNode, NodeAt(PY | PZ));

    // A real move is filed from its sphere.
    Move(rock, Vec3(0.5f, 50, 50));
    Manager().RebuildOctree();
    EXPECT_EQ(ColliderOf(rock).octreeNode, NodeAt(IN_ROOT));
    SphereOf(rock).radius = 1;
    Move(rock, Vec3(5, 50, -50));
    Manager().RebuildOctree();
    EXPECT_EQ(ColliderOf(rock).octreeNode, NodeAt(PX | PY));
    EXPECT_EQ(ListForTag(IN_ROOT, TAG_ASTEROIDS), Entries{ColliderEntry(rock)});
    EXPECT_TRUE(ListForTag(PY | PZ, TAG_ASTEROIDS).empty());
}

TEST_F(CollisionManagerTest, HugeAndNonFinitePositionsCountAsMoved)
{
    struct Case
    {
        const char* what;
        Vec3 from;
        Vec3 to;
    };
    const Case cases[] = {
        {"1 apart beyond int range", Vec3(1e6f, 0, 0), Vec3(1e6f + 1, 0, 0)},
        {"apart beyond 64 bits", Vec3(0, 1e30f, 0), Vec3(0, 2e30f, 0)},
        {"NaN standing still", Vec3(NOT_A_NUMBER, 0, 0), Vec3(NOT_A_NUMBER, 0, 0)},
        {"infinity standing still", Vec3(0, 0, -INF), Vec3(0, 0, -INF)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        Manager().Clear();
        MakeBoundary(Vec3(), 100);
        // The transform carries the position under test; the sphere says where to file.
        const int rock = MakeCollider(Vec3(50, 50, 50), 1, TAG_ASTEROIDS);
        TransformOf(rock).position = c.from;
        TransformOf(rock).previousPosition = c.from;
        Manager().BuildOctree();
        ASSERT_EQ(ColliderOf(rock).octreeNode, NodeAt(PX | PY | PZ));
        TransformOf(rock).position = c.to;
        SphereOf(rock).centre = Vec4(-50, -50, -50, 1);
        Manager().RebuildOctree();
        EXPECT_EQ(ColliderOf(rock).octreeNode, NodeAt(0));
    }
}

TEST_F(CollisionManagerTest, ALevelStartForgetsEveryNodeBeforeFiling)
{
    MakeBoundary(Vec3(), 100);
    const Vec3 leaf7(50, 50, 50);
    const Vec3 leaf0(-50, -50, -50);
    const int rock = MakeCollider(leaf7, 1, TAG_ASTEROIDS);
    const int swarm = MakeSwarm({LiveInstance(leaf7)});
    Manager().BuildOctree();
    ASSERT_EQ(ColliderOf(rock).octreeNode, NodeAt(PX | PY | PZ));
    ASSERT_EQ(InstanceNode(swarm, 0), NodeAt(PX | PY | PZ));

    // The next start finds both inactive, placed elsewhere while they were out of play.
    for (const int object : {rock, swarm}) om->GetObject(object)->Deactivate();
    TransformOf(rock).position = TransformOf(rock).previousPosition = leaf0;
    SphereOf(rock).centre = Vec4(leaf0.x, leaf0.y, leaf0.z, 1);
    om->GetComponentOf<C_TransformInstance>(swarm)->instances[0] = LiveInstance(leaf0);
    SwarmOf(swarm).instanceColliders[0].shapes[0].Sphere()->centre = Vec4(leaf0.x, leaf0.y, leaf0.z, 1);
    Manager().BuildOctree();
    EXPECT_EQ(ColliderOf(rock).octreeNode, NO_OCTREE_NODE);
    EXPECT_EQ(InstanceNode(swarm, 0), NO_OCTREE_NODE);

    // Active again and unmoved: the collider without a node is filed where it is now; the
    // instance, never filed, waits until it moves.
    for (const int object : {rock, swarm}) om->GetObject(object)->Activate();
    Manager().RebuildOctree();
    EXPECT_EQ(ColliderOf(rock).octreeNode, NodeAt(0));
    EXPECT_EQ(ListForTag(0, TAG_ASTEROIDS), Entries{ColliderEntry(rock)});
    EXPECT_EQ(InstanceNode(swarm, 0), NO_OCTREE_NODE);
    EXPECT_TRUE(List(IN_ROOT, MAP_INSTANCE_COLLIDERS).empty());
    Manager().RebuildOctree();
    EXPECT_EQ(InstanceNode(swarm, 0), NO_OCTREE_NODE);

    MoveInstance(swarm, 0, leaf0 + Vec3(1, 0, 0));
    Manager().RebuildOctree();
    EXPECT_EQ(InstanceNode(swarm, 0), NodeAt(0));
    EXPECT_EQ(List(0, MAP_INSTANCE_COLLIDERS), Entries{SwarmEntry(swarm)});
}

TEST_F(CollisionManagerTest, LevelStartFilesEveryInstanceButFramesOnlyLiveOnes)
{
    MakeBoundary(Vec3(), 100);
    const Vec3 leaf7(50, 50, 50);
    InstanceTransform inactive = LiveInstance(leaf7);
    inactive.active = false;
    InstanceTransform pending = LiveInstance(leaf7);
    pending.pending = true;
    const int swarm = MakeSwarm({LiveInstance(leaf7), inactive, pending});
    Manager().BuildOctree();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(InstanceNode(swarm, i), NodeAt(PX | PY | PZ)) << "instance " << i;
    EXPECT_EQ(List(PX | PY | PZ, MAP_INSTANCE_COLLIDERS),
              (Entries{SwarmEntry(swarm), SwarmEntry(swarm), SwarmEntry(swarm)}));

    // All three move; only the live one is filed, the others keep their last node but are listed nowhere.
    for (int i = 0; i < 3; ++i) MoveInstance(swarm, i, Vec3(-50, -50, -50));
    Manager().RebuildOctree();
    EXPECT_EQ(InstanceNode(swarm, 0), NodeAt(0));
    EXPECT_EQ(InstanceNode(swarm, 1), NodeAt(PX | PY | PZ));
    EXPECT_EQ(InstanceNode(swarm, 2), NodeAt(PX | PY | PZ));
    EXPECT_EQ(List(0, MAP_INSTANCE_COLLIDERS), Entries{SwarmEntry(swarm)});
    EXPECT_EQ(List(IN_ROOT, MAP_INSTANCE_COLLIDERS), Entries{SwarmEntry(swarm)});
    EXPECT_TRUE(List(PX | PY | PZ, MAP_INSTANCE_COLLIDERS).empty());
}

TEST_F(CollisionManagerTest, InstanceFilingStopsAtTheShorterList)
{
    MakeBoundary(Vec3(), 100);
    const Vec3 leaf7(50, 50, 50);
    // More records than instance colliders, and more instance colliders than records.
    const int fewColliders = MakeSwarm({LiveInstance(leaf7), LiveInstance(leaf7), LiveInstance(leaf7)}, 4, 2);
    const int fewRecords = MakeSwarm({LiveInstance(leaf7), LiveInstance(leaf7)}, 4, 3);
    Manager().BuildOctree();
    for (const int swarm : {fewColliders, fewRecords})
    {
        for (int i = 0; i < 2; ++i) MoveInstance(swarm, i, Vec3(-50, -50, -50));
    }
    om->GetComponentOf<C_TransformInstance>(fewColliders)->instances[2].position = Vec3(1, 2, 3); // Moved, no collider
    Manager().RebuildOctree();

    EXPECT_EQ(InstanceNode(fewColliders, 0), NodeAt(0));
    EXPECT_EQ(InstanceNode(fewColliders, 1), NodeAt(0));
    EXPECT_EQ(InstanceNode(fewRecords, 0), NodeAt(0));
    EXPECT_EQ(InstanceNode(fewRecords, 1), NodeAt(0));
    EXPECT_EQ(InstanceNode(fewRecords, 2), NO_OCTREE_NODE);
    EXPECT_EQ(List(0, MAP_INSTANCE_COLLIDERS).size(), 4u);
}

TEST_F(CollisionManagerTest, MapsKeepTheFirstColliderOfAnOwnerAndOnlyFiledTags)
{
    const int rock = MakeCollider(Vec3(), 1, TAG_MAINSHIP);
    const int first = om->GetObject(rock)->Slot(CT_Collider);
    // A second collider for the same owner and tag leaves the first in the map.
    const int second = om->AddComponent(rock, CT_Collider, Json::Value(), Json::Value());
    ASSERT_NE(second, first);
    Manager().AddCollider(ColliderOf(rock), TAG_MAINSHIP);
    EXPECT_EQ(Manager().Map(0), (ColliderMap{{rock, first}}));

    for (const int tag :
         std::vector<int>{TAG_INSTANCE, TAG_INSTANCE_ENEMY, TAG_INSTANCE_MISSILE, TAG_NPC, -2, 7, INT_MIN, INT_MAX})
    {
        Manager().AddCollider(ColliderOf(rock), tag);
    }
    for (int map = 1; map < COLLIDER_MAP_COUNT; ++map) EXPECT_TRUE(Manager().Map(map).empty()) << "map " << map;

    Manager().AddCollider(ColliderOf(rock), TAG_ASTEROIDS);
    Manager().AddCollider(ColliderOf(rock), TAG_ENEMY);
    Manager().AddCollider(ColliderOf(rock), TAG_NONE);
    for (int map = 1; map <= 3; ++map) EXPECT_EQ(Manager().Map(map), (ColliderMap{{rock, second}})) << "map " << map;
    EXPECT_EQ(&Manager().MapForTag(TAG_NONE), &Manager().Map(3));
    EXPECT_TRUE(Manager().MapForTag(TAG_INSTANCE_ENEMY).empty()); // Instances are read from map 5

    const int swarm = MakeSwarm({LiveInstance(Vec3())});
    MakeSwarm({LiveInstance(Vec3())}, TAG_INSTANCE_MISSILE);
    EXPECT_EQ(Manager().Map(MAP_INSTANCE_COLLIDERS),
              (ColliderMap{{swarm, om->GetObject(swarm)->Slot(CT_ColliderInstance)}}));
    EXPECT_TRUE(Manager().Map(4).empty());
    EXPECT_TRUE(Manager().Map(6).empty());

    Manager().Clear();
    for (int map = 0; map < COLLIDER_MAP_COUNT; ++map) EXPECT_TRUE(Manager().Map(map).empty()) << "map " << map;
}

TEST_F(CollisionManagerTest, ClearEmptiesTheListsAndKeepsTheTree)
{
    // Before any level start there is no tree to refill or clear.
    Manager().Update();
    Manager().Clear();
    EXPECT_EQ(Manager().Root(), nullptr);

    MakeBoundary(Vec3(), 100);
    MakeCollider(Vec3(50, 50, 50), 1, TAG_MAINSHIP);
    MakeCollider(Vec3(), 10, TAG_NONE);
    MakeSwarm({LiveInstance(Vec3(-50, -50, -50))});
    Manager().BuildOctree();
    Manager().RebuildOctree();
    ASSERT_GT(EntriesInTree(), 0u);
    Manager().Clear();
    EXPECT_EQ(Manager().NodeCount(), 9);
    EXPECT_EQ(EntriesInTree(), 0u);
}

TEST_F(CollisionManagerTest, UpdateEmptiesTheMapsWhenAStateChangeIsPending)
{
    MakeBoundary(Vec3(), 100);
    const int rock = MakeCollider(Vec3(50, 50, 50), 1, TAG_ASTEROIDS);
    const int swarm = MakeSwarm({LiveInstance(Vec3(-50, -50, -50))});
    Manager().BuildOctree();
    engine.app->run.currentState = APP_RUNNING;
    engine.app->run.requestedState = APP_RUNNING;
    Manager().Update();
    EXPECT_EQ(Manager().Map(1).size(), 1u);
    EXPECT_EQ(Manager().Map(MAP_INSTANCE_COLLIDERS).size(), 1u);

    engine.app->run.requestedState = APP_FADE_RELOAD;
    Manager().Update();
    for (int map = 0; map < COLLIDER_MAP_COUNT; ++map) EXPECT_TRUE(Manager().Map(map).empty()) << "map " << map;
    // The tree is still refilled that frame.
    EXPECT_EQ(ListForTag(PX | PY | PZ, TAG_ASTEROIDS), Entries{ColliderEntry(rock)});
    EXPECT_EQ(List(IN_ROOT, MAP_INSTANCE_COLLIDERS), Entries{SwarmEntry(swarm)});
}

TEST_F(CollisionManagerTest, ContactsAreClearedOncePerUnpausedFrame)
{
    MakeBoundary(Vec3(), 100);
    const int rock = MakeCollider(Vec3(50, 50, 50), 1, TAG_ASTEROIDS);
    const int swarm = MakeSwarm({LiveInstance(Vec3(-50, -50, -50))});
    Manager().BuildOctree();
    ContactMap& contacts = ColliderOf(rock).contacts;
    std::map<int, std::vector<Vec3>>& instanceContacts = SwarmOf(swarm).instanceColliders[0].contacts;
    // What one frame's pair tests record.
    const auto record = [&] {
        contacts[swarm].push_back(ColliderContact{CONTACT_COLLISION, Vec3(1, 0, 0)});
        instanceContacts[rock].push_back(Vec3(-1, 0, 0));
    };
    const auto recorded = [&] { return contacts.size() + instanceContacts.size(); };

    // The ship's clearing empties both kinds.
    record();
    Manager().ClearContacts();
    EXPECT_EQ(recorded(), 0u);

    // Without a ship the manager clears them, so they never pile up.
    Manager().Update();
    for (int frame = 0; frame < 5; ++frame)
    {
        record();
        Manager().Update();
        EXPECT_EQ(recorded(), 0u) << "frame " << frame;
    }

    // With a ship, what was recorded after its clearing stays readable into the next frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        Manager().ClearContacts();
        record();
        Manager().Update();
        EXPECT_EQ(contacts[swarm].size(), 1u) << "frame " << frame;
        EXPECT_EQ(instanceContacts[rock].size(), 1u) << "frame " << frame;
    }

    // A paused frame clears nothing; neither does the update that ends it.
    Manager().ClearContacts();
    engine.app->run.paused = true;
    Manager().Update();
    record();
    Manager().Update();
    engine.app->run.paused = false;
    Manager().Update();
    EXPECT_EQ(contacts[swarm].size(), 1u);
    EXPECT_EQ(recorded(), 2u);
    Manager().Update();
    EXPECT_EQ(recorded(), 0u);
}
