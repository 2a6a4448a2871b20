// The pair tests' candidates against the plain walk over every entry of a node list: on random
// scenes, frame after frame, the partners that pass the bounding-sphere stage and the pair
// test's skips come out the same and in the same order, whether a collider's own walk asks
// (each collider refreshing its shapes first, as in the pass, some jumping far) or a sphere
// anywhere in the area does. The scenes hold colliders across the centre planes, outside the
// area, very large ones, ones without a body and ones whose velocity is not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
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
constexpr int FRAMES = 12;
constexpr float OUTER_RADIUS = 40.0f;
constexpr float LARGEST_RADIUS = 4.0f;
constexpr float STEP = 1.5f;  // Largest move per axis per frame
constexpr float JUMP = 30.0f; // One body in JUMP_EVERY moves this far instead
constexpr int JUMP_EVERY = 12;
constexpr int STILL_EVERY = 3; // One body in this many does not move
constexpr int QUERIES = 200;   // Free spheres asked per frame
constexpr int SEEDS[] = {7, 2024, 31337};

float Between(float low, float high) { return low + (high - low) * GameRand01(); }

class CollisionPairCandidatesTest : public HeadlessObjectsTest
{
protected:
    CollisionManager& Manager() { return *CollisionManager::Instance(); }

    void MakeScene(int count)
    {
        std::vector<SceneBody> bodies = DrawScene(count, OUTER_RADIUS, LARGEST_RADIUS);
        bodies[0].radius = OUTER_RADIUS; // Wider than any other: walked in full
        bodies[1].radius = OUTER_RADIUS / 2;
        objects = CreateScene(*om, bodies, OUTER_RADIUS);
        om->LoadAll();
        om->InitializeAll();
        Manager().BuildOctree();
        for (const int object : objects)
        {
            if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object))
                body->velocity = Vec3(Between(-STEP, STEP), Between(-STEP, STEP), Between(-STEP, STEP));
        }
        if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(objects[2]))
            body->velocity.x = std::numeric_limits<float>::quiet_NaN();
    }

    // Every body but the still ones moves a step (or jumps), its matrix rebuilt; its shapes
    // stay as they were until its collider refreshes them.
    void MoveBodies()
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            C_Transform* t = om->GetComponentOf<C_Transform>(objects[i]);
            t->previousPosition = t->position;
            if (GameRand() % STILL_EVERY == 0) continue;
            const float reach = GameRand() % JUMP_EVERY == 0 ? JUMP : STEP;
            t->position += Vec3(Between(-reach, reach), Between(-reach, reach), Between(-reach, reach));
            t->UpdateMatrix();
        }
    }

    // The partners the pair test meets in the list, in order, as the plain walk finds them.
    std::vector<int> PlainWalk(int node, int list, int self, const ShapeSphere& sphere, const Vec3& velocity)
    {
        const std::vector<OctreeEntry>& entries = Manager().Node(node)->lists[static_cast<size_t>(list)];
        std::vector<int> met;
        for (size_t p = 0; p < entries.size(); ++p)
        {
            if (Passes(entries[p], self, sphere, velocity)) met.push_back(static_cast<int>(p));
        }
        return met;
    }

    // The same through the candidates.
    std::vector<int> CandidateWalk(int node, int list, int self, const ShapeSphere& sphere, const Vec3& velocity)
    {
        const std::vector<OctreeEntry>& entries = Manager().Node(node)->lists[static_cast<size_t>(list)];
        std::vector<int> met;
        for (const int p : Manager().PairCandidates(node, list, sphere, velocity))
        {
            if (Passes(entries[static_cast<size_t>(p)], self, sphere, velocity)) met.push_back(p);
        }
        return met;
    }

    // The pair test's bounding-sphere stage and skips for one entry.
    bool Passes(const OctreeEntry& entry, int self, const ShapeSphere& sphere, const Vec3& velocity)
    {
        const C_Collider* other = om->GetComponent<C_Collider>(entry.component);
        const C_RigidBody* body = om->GetComponent<C_RigidBody>(entry.body);
        if (!other || !body || other->shapes.empty() || entry.object == self) return false;
        return BoundsTouch(sphere, velocity, *other->shapes[0].Sphere(), body->velocity);
    }

    std::vector<int> objects;
};

TEST_F(CollisionPairCandidatesTest, CollidersMeetTheSamePartnersInTheSameOrderAsThePlainWalk)
{
    for (const int seed : SEEDS)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Manager().Clear();
        om->UnloadAll();
        GameSrand(static_cast<unsigned>(seed));
        MakeScene(300);
        size_t met = 0;
        for (int frame = 0; frame < FRAMES; ++frame)
        {
            MoveBodies();
            Manager().Update();
            for (const int object : objects)
            {
                C_Collider* collider = om->GetComponentOf<C_Collider>(object);
                const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object);
                collider->UpdateShapes(); // As its own update does before its walk
                if (!body || !Manager().Node(collider->octreeNode)) continue;
                const ShapeSphere& sphere = *collider->shapes[0].Sphere();
                for (int list = 0; list < 4; ++list)
                {
                    const std::vector<int> plain =
                        PlainWalk(collider->octreeNode, list, object, sphere, body->velocity);
                    EXPECT_EQ(CandidateWalk(collider->octreeNode, list, object, sphere, body->velocity), plain)
                        << "frame " << frame << " object " << object << " list " << list;
                    met += plain.size();
                }
            }
        }
        EXPECT_GT(met, 1000u); // The scenes are crowded enough to show a difference
    }
}

TEST_F(CollisionPairCandidatesTest, AnySphereMeetsTheSamePartnersAsThePlainWalk)
{
    GameSrand(99);
    MakeScene(400);
    size_t met = 0;
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        MoveBodies();
        Manager().Update();
        for (int q = 0; q < QUERIES; ++q)
        {
            ShapeSphere sphere;
            const float edge = 1.2f * OUTER_RADIUS;
            sphere.centre = Vec4(Between(-edge, edge), Between(-edge, edge), Between(-edge, edge), 1.0f);
            sphere.radius = q % 50 == 0 ? 2.0f * OUTER_RADIUS : Between(0.0f, LARGEST_RADIUS);
            const Vec3 velocity(Between(-STEP, STEP), Between(-STEP, STEP), Between(-STEP, STEP));
            const int node = q % Manager().NodeCount();
            for (int list = 0; list < 4; ++list)
            {
                const std::vector<int> plain = PlainWalk(node, list, -1, sphere, velocity);
                EXPECT_EQ(CandidateWalk(node, list, -1, sphere, velocity), plain)
                    << "frame " << frame << " query " << q;
                met += plain.size();
            }
        }
    }
    EXPECT_GT(met, 1000u);
}

TEST_F(CollisionPairCandidatesTest, ASphereThatCannotTouchHasNoCandidates)
{
    GameSrand(5);
    MakeScene(50);
    Manager().Update();
    ShapeSphere sphere;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Vec4 centre;
        float radius;
    };
    const Case cases[] = {{Vec4(0, 0, 0, 1), nan},
                          {Vec4(0, 0, 0, 1), -1.0f},
                          {Vec4(0, 0, 0, 1), inf},
                          {Vec4(nan, 0, 0, 1), 1.0f},
                          {Vec4(0, inf, 0, 1), 1.0f}};
    for (const Case& c : cases)
    {
        sphere.centre = c.centre;
        sphere.radius = c.radius;
        for (int list = 0; list < 4; ++list) EXPECT_TRUE(Manager().PairCandidates(0, list, sphere, Vec3()).empty());
    }
}
} // namespace
