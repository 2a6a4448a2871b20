// The octree against brute force. Many random scenes, seeded with the game's generator, run
// for several frames while their bodies step, jump, cross the centre planes, leave the play
// area and drop out of play and come back. Frame after frame the contacts the pair tests
// record must be exactly those a double loop over all pairs finds by the same rule: A tests B
// when both objects are live and have bodies, neither collider is disabled, A's versus group
// names B's tag, B's tag is filed (0, 1, 2, -1), the two touch (TestColliderPair), and the
// octree lets A reach B: both in the same node, or A in the root and B of tag 0, 1 or 2 (the
// root gathers those from its leaves, but not tag -1). Each test records one contact on
// either side, so A holds as many contacts under B as there were tests of A against B and
// of B against A.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CollisionScene.h"
#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/GameRandom.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"
#include "physics/NarrowPhase.h"

using namespace collisionscene;

namespace
{
constexpr uint32_t FIRST_SEED = 1;
constexpr int SCENES = 400;
constexpr int FRAMES = 10;
constexpr float OUTER_RADIUS = 12.0f;  // Small, so that many bodies touch
constexpr float LARGEST_RADIUS = 4.0f; // Some bodies straddle a leaf's planes
constexpr float HEAVY = 1e6f;          // Every push falls in the dead zone: only the test moves bodies
constexpr float DT = 1.0f / 60.0f;

using ContactCounts = std::map<std::pair<int, int>, size_t>; // (object, other) -> contacts under other

// What the scenes covered, to show the test is not passing on empty frames.
struct Coverage
{
    size_t leafPairs = 0;
    size_t rootPairs = 0;
    size_t untaggedPairs = 0;
};

class CollisionPropertyTest : public HeadlessObjectsTest
{
protected:
    CollisionManager& Manager() { return *CollisionManager::Instance(); }
    C_Collider& ColliderOf(int object) { return *om->GetComponentOf<C_Collider>(object); }
    const ShapeSphere& SphereOf(int object) { return *ColliderOf(object).shapes[0].Sphere(); }

    // The node the straddle rule files a sphere in: the root, or the leaf of its sides.
    int StraddleNode(const ShapeSphere& sphere)
    {
        const OctreeNode& root = *Manager().Root();
        const Vec3 centre = sphere.Centre();
        int child = 0;
        for (int k = 0; k < 3; ++k)
        {
            const float diff = centre[k] - root.centre[k];
            if (sphere.radius > std::fabs(diff)) return 0;
            if (diff > 0.0f) child |= 1 << k;
        }
        return root.children[child];
    }

    // Live, with a body and a collider that is not disabled: takes part in pair tests.
    bool TakesPart(int object)
    {
        const GameObject* o = om->GetObject(object);
        return o->active && !o->pendingDestroy && om->GetComponentOf<C_RigidBody>(object) &&
               !ColliderOf(object).disabled;
    }

    // One frame's moves, drawn from the generator: a few bodies drop out of play or come
    // back, turn pending or disabled; live ones mostly step, some jump, the rest stand still.
    // The shapes are refreshed at once, so the refiling sees where the bodies are now.
    void MoveBodies(const std::vector<int>& objects)
    {
        for (const int object : objects)
        {
            GameObject& o = *om->GetObject(object);
            C_Transform& transform = *om->GetComponentOf<C_Transform>(object);
            C_Collider& collider = ColliderOf(object);
            transform.previousPosition = transform.position;
            // Out of play for a frame or two now and then.
            const int flags = GameRand() % 20;
            o.active = o.active ? flags != 0 : flags < 10;
            o.pendingDestroy = o.pendingDestroy ? flags < 10 : flags == 1;
            collider.disabled = collider.disabled ? flags < 10 : flags == 2;
            if (!o.active) continue; // Out of play, it stays where it was last filed
            const int roll = GameRand() % 20;
            if (roll < 12)
            {
                transform.position += Vec3(Grid(-2, 2), Grid(-2, 2), Grid(-2, 2));
            }
            else if (roll == 19)
            {
                transform.position = Place(transform.scale.x, OUTER_RADIUS);
            }
            collider.UpdateAxes();
            collider.UpdateShapes();
        }
    }

    // Every live body is in the node the straddle rule names for its sphere.
    void ExpectStraddleNodes(const std::vector<int>& objects)
    {
        for (const int object : objects)
        {
            if (!om->GetObject(object)->active) continue;
            EXPECT_EQ(ColliderOf(object).octreeNode, StraddleNode(SphereOf(object))) << "object " << object;
        }
    }

    ContactCounts BruteForce(const std::vector<int>& objects, Coverage& coverage)
    {
        ContactCounts expected;
        for (const int a : objects)
        {
            if (!TakesPart(a)) continue;
            const C_Collider& tester = ColliderOf(a);
            const int node = StraddleNode(SphereOf(a));
            for (const int b : objects)
            {
                if (b == a || !TakesPart(b)) continue;
                const C_Collider& other = ColliderOf(b);
                const int tag = other.collisionTag;
                const bool filed = tag >= TAG_NONE && tag <= TAG_ENEMY;
                bool named = false;
                for (const int t : tester.versusGroup) named = named || t == tag;
                if (!filed || !named) continue;
                const bool sameNode = node == StraddleNode(SphereOf(b));
                const bool fromRoot = node == 0 && tag != TAG_NONE;
                if (!sameNode && !fromRoot) continue;
                bool meshContact = false;
                Vec3 push;
                if (!TestColliderPair(tester, other, meshContact, push)) continue;
                ++expected[{a, b}];
                ++expected[{b, a}];
                if (node != 0) ++coverage.leafPairs;
                if (node == 0) ++coverage.rootPairs;
                if (tag == TAG_NONE) ++coverage.untaggedPairs;
            }
        }
        return expected;
    }

    ContactCounts Recorded(const std::vector<int>& objects)
    {
        ContactCounts recorded;
        for (const int object : objects)
        {
            for (const auto& [other, list] : ColliderOf(object).contacts)
            {
                recorded[{object, other}] = list.size();
                for (const ColliderContact& contact : list) EXPECT_EQ(contact.state, CONTACT_COLLISION);
            }
        }
        return recorded;
    }

    // The pairs on which the two counts differ, with what decides them.
    std::string Differences(const ContactCounts& expected, const ContactCounts& recorded)
    {
        std::map<std::pair<int, int>, std::pair<size_t, size_t>> both;
        for (const auto& [pair, n] : expected) both[pair].first = n;
        for (const auto& [pair, n] : recorded) both[pair].second = n;
        std::string text;
        for (const auto& [pair, n] : both)
        {
            if (n.first == n.second) continue;
            const auto describe = [this](int object) {
                const C_Collider& c = ColliderOf(object);
                std::string versus;
                for (const int t : c.versusGroup) versus += std::to_string(t) + " ";
                return "object " + std::to_string(object) + " (tag " + std::to_string(c.collisionTag) + ", versus " +
                       versus + "node " + std::to_string(c.octreeNode) + ")";
            };
            text += describe(pair.first) + " under " + describe(pair.second) + ": expected " + std::to_string(n.first) +
                    ", recorded " + std::to_string(n.second) + "\n";
        }
        return text;
    }
};
} // namespace

TEST_F(CollisionPropertyTest, PairsFoundAreThoseOfTheBruteForceRule)
{
    Coverage coverage;
    for (int scene = 0; scene < SCENES && !HasFailure(); ++scene)
    {
        const uint32_t seed = FIRST_SEED + static_cast<uint32_t>(scene);
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameSrand(seed);
        om->UnloadAll();
        Manager().Clear();
        std::vector<SceneBody> bodies = DrawScene(30 + GameRand() % 31, OUTER_RADIUS, LARGEST_RADIUS);
        for (SceneBody& b : bodies) b.mass = HEAVY;
        const std::vector<int> objects = CreateScene(*om, bodies, OUTER_RADIUS);
        LoadKeepingInstanceRecords(*om);
        om->InitializeAll();
        Manager().BuildOctree();
        for (int frame = 0; frame < FRAMES && !HasFailure(); ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame > 0) MoveBodies(objects);
            Manager().Update();
            ExpectStraddleNodes(objects);
            Manager().ClearContacts(); // Where the ship would
            const ContactCounts expected = BruteForce(objects, coverage);
            om->Update(DT);
            const ContactCounts recorded = Recorded(objects);
            EXPECT_TRUE(expected == recorded) << Differences(expected, recorded);
        }
    }
    EXPECT_TRUE(lines.empty()) << lines.front();
    // Enough of each kind of pair for the rule to have been tried.
    EXPECT_GT(coverage.leafPairs, 1000u);
    EXPECT_GT(coverage.rootPairs, 1000u);
    EXPECT_GT(coverage.untaggedPairs, 100u);
}
