// The segment sweep's targets against the exact sweeps over every object: on a random scene of
// colliders (some with box details, some moving) and a swarm of instances, every collider and
// instance a point's step hits is named, in ascending object and instance order, each once;
// after a collider moves and refreshes its shapes, or an instance's sphere is refreshed, the
// targets follow it; a collider whose shape list is empty is named for every step, one whose
// radius is not a number for none.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "CollisionScene.h"
#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/GameRandom.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionManager.h"
#include "physics/CollisionQueries.h"

using namespace collisionscene;

namespace
{
constexpr float OUTER_RADIUS = 60.0f;
constexpr float LARGEST_RADIUS = 5.0f;
constexpr int BODIES = 250;
constexpr int MEMBERS = 120;
constexpr int STEPS = 3000;

float Between(float low, float high) { return low + (high - low) * GameRand01(); }
Vec3 Anywhere(float half) { return Vec3(Between(-half, half), Between(-half, half), Between(-half, half)); }

class CollisionSweepSegmentTest : public HeadlessObjectsTest
{
protected:
    CollisionManager& Manager() { return *CollisionManager::Instance(); }

    void SetUp() override
    {
        HeadlessObjectsTest::SetUp();
        GameSrand(4242);
        objects = CreateScene(*om, DrawScene(BODIES, OUTER_RADIUS, LARGEST_RADIUS), OUTER_RADIUS);
        swarm = om->CreateObject("Swarm", "", "", "", "");
        Json::Value records;
        records["maxcount"] = MEMBERS;
        om->AddComponent(swarm, CT_TransformInstance, records, records);
        om->AddComponent(swarm, CT_Mesh, Json::Value(), Json::Value());
        om->AddComponent(swarm, CT_ColliderInstance, Json::Value(), Json::Value());
        om->AddComponent(swarm, CT_RigidBodyInstance, Json::Value(), Json::Value());
        om->LoadAll();
        om->InitializeAll();
        Manager().BuildOctree();
        C_TransformInstance* members = om->GetComponentOf<C_TransformInstance>(swarm);
        C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(swarm);
        for (int j = 0; j < MEMBERS; ++j)
        {
            InstanceTransform& record = members->instances[static_cast<size_t>(j)];
            record = LiveInstance(Anywhere(OUTER_RADIUS));
            record.scale = Vec3(1, 1, 1) * Between(0.5f, 3.0f);
            members->UpdateInstanceMatrices(j);
            om->GetComponentOf<C_ColliderInstance>(swarm)->UpdateInstanceShapes(j);
            bodies->bodies[static_cast<size_t>(j)].velocity = Anywhere(1.0f);
        }
        for (const int object : objects)
        {
            if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object)) body->velocity = Anywhere(1.0f);
        }
    }

    // Every target the exact sweeps hit, in the hit scan's order.
    std::vector<SweepTarget> ExactHits(const Vec3& start, const Vec3& objectStep, const Vec3& instanceStep)
    {
        std::vector<SweepTarget> hits;
        for (int object = 0; object < om->ObjectCount(); ++object)
        {
            if (om->GetComponentOf<C_Collider>(object) && SweepAgainstObject(start, objectStep, 0.0f, object))
                hits.push_back({object, -1});
        }
        const C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(swarm);
        const C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(swarm);
        for (int j = 0; j < MEMBERS; ++j)
        {
            if (SweepAgainstInstance(start, instanceStep, colliders->instanceColliders[static_cast<size_t>(j)],
                                     bodies->bodies[static_cast<size_t>(j)].velocity, 0.0f))
                hits.push_back({swarm, j});
        }
        std::sort(hits.begin(), hits.end());
        return hits;
    }

    // The exact hits that the sweep's targets leave out; also checks the targets' order.
    std::vector<SweepTarget> Missed(const Vec3& start, const Vec3& objectStep, const Vec3& instanceStep)
    {
        std::vector<SweepTarget> targets;
        Manager().SweepSegment(start, objectStep, instanceStep, targets);
        EXPECT_TRUE(std::is_sorted(targets.begin(), targets.end()));
        EXPECT_EQ(std::adjacent_find(targets.begin(), targets.end(),
                                     [](const SweepTarget& a, const SweepTarget& b) { return !(a < b) && !(b < a); }),
                  targets.end());
        std::vector<SweepTarget> missed;
        for (const SweepTarget& hit : ExactHits(start, objectStep, instanceStep))
        {
            if (!std::binary_search(targets.begin(), targets.end(), hit)) missed.push_back(hit);
        }
        return missed;
    }

    std::vector<int> objects;
    int swarm = -1;
};

TEST_F(CollisionSweepSegmentTest, NamesEveryColliderAndInstanceTheStepHits)
{
    size_t hits = 0;
    for (int s = 0; s < STEPS; ++s)
    {
        // Short steps mostly, some long, some of no length, some from a target's centre.
        const float reach = s % 10 == 0 ? 2.0f * OUTER_RADIUS : (s % 10 == 1 ? 0.0f : 8.0f);
        Vec3 start = Anywhere(1.1f * OUTER_RADIUS);
        if (s % 7 == 0)
            start = om->GetComponentOf<C_Transform>(objects[static_cast<size_t>(s) % objects.size()])->position;
        const Vec3 objectStep = Anywhere(reach);
        const Vec3 instanceStep = s % 3 == 0 ? objectStep : Anywhere(reach);
        const std::vector<SweepTarget> missed = Missed(start, objectStep, instanceStep);
        EXPECT_TRUE(missed.empty()) << "step " << s << " missed object " << missed[0].object << " instance "
                                    << missed[0].instance;
        hits += ExactHits(start, objectStep, instanceStep).size();
    }
    EXPECT_GT(hits, 300u); // Enough hits to show a miss
}

TEST_F(CollisionSweepSegmentTest, FollowsShapesRefreshedAfterTheGridWasBuilt)
{
    std::vector<SweepTarget> targets;
    Manager().SweepSegment(Vec3(), Vec3(1, 0, 0), Vec3(1, 0, 0), targets); // The grid is built
    const Vec3 far(OUTER_RADIUS * 3, 0, 0);
    C_Transform* moved = om->GetComponentOf<C_Transform>(objects[0]);
    moved->position = far;
    moved->UpdateMatrix();
    om->GetComponentOf<C_Collider>(objects[0])->UpdateShapes();
    C_TransformInstance* members = om->GetComponentOf<C_TransformInstance>(swarm);
    members->instances[0].position = -far;
    members->UpdateInstanceMatrices(0);
    om->GetComponentOf<C_ColliderInstance>(swarm)->UpdateInstanceShapes(0);
    const Vec3 step(0.5f, 0, 0);
    EXPECT_TRUE(Missed(far - step, step, step).empty());
    EXPECT_TRUE(Missed(-far - step, step, step).empty());
    EXPECT_FALSE(ExactHits(far - step, step, step).empty());
    EXPECT_FALSE(ExactHits(-far - step, step, step).empty());
}

TEST_F(CollisionSweepSegmentTest, AnEmptyShapeListIsAlwaysNamedAndANanRadiusNever)
{
    C_Collider* empty = om->GetComponentOf<C_Collider>(objects[1]);
    empty->shapes.clear();
    C_Collider* nan = om->GetComponentOf<C_Collider>(objects[2]);
    nan->shapes[0].Sphere()->radius = std::numeric_limits<float>::quiet_NaN();
    Manager().Update(); // Shapes changed by hand: a refiling makes the grid anew
    std::vector<SweepTarget> targets;
    const Vec3 nowhere(OUTER_RADIUS * 10, 0, 0);
    Manager().SweepSegment(nowhere, Vec3(1, 0, 0), Vec3(1, 0, 0), targets);
    EXPECT_TRUE(std::binary_search(targets.begin(), targets.end(), SweepTarget{objects[1], -1}));
    const Vec3 at = om->GetComponentOf<C_Transform>(objects[2])->position;
    Manager().SweepSegment(at, Vec3(1, 0, 0), Vec3(1, 0, 0), targets);
    EXPECT_FALSE(std::binary_search(targets.begin(), targets.end(), SweepTarget{objects[2], -1}));
    EXPECT_TRUE(Missed(at, Vec3(1, 0, 0), Vec3(1, 0, 0)).empty());
}
} // namespace
