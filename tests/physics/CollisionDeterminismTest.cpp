// Replays: a scene run twice from one seed and one sequence of frame times (long frames
// among them) gives the same positions, velocities and contacts, bit for bit, frame after
// frame. The second run follows the first in the same engine after the level is cleared, so
// whatever a level leaves behind in the collision manager or the pools shows as a difference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CollisionScene.h"
#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionManager.h"

using namespace collisionscene;

namespace
{
constexpr uint32_t SEED = 20261226;
constexpr int FRAMES = 240;
constexpr int BODIES = 80;
constexpr int SWARM_SIZE = 12;
constexpr float OUTER_RADIUS = 15.0f;
constexpr float LARGEST_RADIUS = 5.0f;
constexpr float KICK = 0.5f;  // Largest random force per axis, per 1/60 s step
constexpr float PULL = 0.02f; // Force towards the centre per unit away, so the bodies keep meeting
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using Frame = std::vector<uint32_t>; // Every value of one frame, floats by their bits

// What a run did, so that a replay of a scene where nothing happens does not pass.
struct Activity
{
    size_t contacts = 0;
    size_t instanceContacts = 0;
    size_t moving = 0;  // Bodies with a velocity, summed over frames
    bool finite = true; // Every position stayed finite
};

class CollisionDeterminismTest : public HeadlessObjectsTest
{
protected:
    CollisionManager& Manager() { return *CollisionManager::Instance(); }

    // An instanced object of live members placed like the bodies, each a sphere of radius 1.5.
    int MakeSwarm(const std::vector<int>& versus)
    {
        const int object = om->CreateObject("Swarm", "Swarm.json", "", "", "");
        om->AddComponent(object, CT_TransformInstance, Json::Value(), Json::Value());
        // No model: the default bounds, radius 1.
        const Json::Value mesh = ParseJson(R"({"mesh": ""})");
        om->AddComponent(object, CT_Mesh, mesh, mesh);
        om->AddComponent(object, CT_ColliderInstance, Json::Value(), Json::Value());
        const Json::Value bodies = ParseJson(R"({"mass": 2})");
        om->AddComponent(object, CT_RigidBodyInstance, bodies, bodies);
        for (int i = 0; i < SWARM_SIZE; ++i)
        {
            InstanceTransform record = LiveInstance(Place(1.5f, OUTER_RADIUS));
            record.scale = Vec3(1.5f, 1.5f, 1.5f);
            om->GetComponentOf<C_TransformInstance>(object)->instances.push_back(record);
        }
        // What the swarm would write into its members' collider while it loads.
        om->GetComponentOf<C_ColliderInstance>(object)->versusGroup = versus;
        return object;
    }

    // The instance matrices from the records, as the instanced object's owner builds them.
    void BuildInstanceMatrices(int swarm)
    {
        for (InstanceTransform& record : om->GetComponentOf<C_TransformInstance>(swarm)->instances)
        {
            record.model = TranslationMatrix(record.position).Multiply(ScaleMatrix(record.scale));
        }
    }

    // A level of random bodies and two swarms, started as the Application starts a level.
    void StartScene(std::vector<int>& bodies, std::vector<int>& swarms)
    {
        om->UnloadAll();
        Manager().Clear();
        GameSrand(SEED);
        std::vector<SceneBody> drawn = DrawScene(BODIES, OUTER_RADIUS, LARGEST_RADIUS);
        // A third of the bodies test the swarms' members as well.
        for (size_t i = 0; i < drawn.size(); i += 3) drawn[i].versus += drawn[i].versus.empty() ? "4" : ",4";
        bodies = CreateScene(*om, drawn, OUTER_RADIUS);
        swarms = {MakeSwarm({TAG_MAINSHIP, TAG_ASTEROIDS, TAG_INSTANCE_ENEMY}),
                  MakeSwarm({TAG_ENEMY, TAG_NONE, TAG_INSTANCE_ENEMY})};
        for (const int swarm : swarms) BuildInstanceMatrices(swarm);
        LoadKeepingInstanceRecords(*om);
        om->InitializeAll();
        Manager().BuildOctree();
    }

    // A pull towards the centre on every body and member, and a random kick on a few.
    void Push(const std::vector<int>& bodies, const std::vector<int>& swarms)
    {
        const auto force = [](const Vec3& at) {
            const Vec3 pull = at * -PULL;
            if (GameRand() % 8) return pull;
            return pull + Vec3(Grid(-KICK, KICK), Grid(-KICK, KICK), Grid(-KICK, KICK));
        };
        for (const int object : bodies)
        {
            C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object);
            if (body) body->force += force(om->GetComponentOf<C_Transform>(object)->position);
        }
        for (const int swarm : swarms)
        {
            std::vector<InstanceBody>& members = om->GetComponentOf<C_RigidBodyInstance>(swarm)->bodies;
            const std::vector<InstanceTransform>& records = om->GetComponentOf<C_TransformInstance>(swarm)->instances;
            for (size_t i = 0; i < members.size(); ++i) members[i].force += force(records[i].position);
        }
    }

    static void Put(Frame& frame, float value) { frame.push_back(std::bit_cast<uint32_t>(value)); }
    static void Put(Frame& frame, const Vec3& v)
    {
        Put(frame, v.x);
        Put(frame, v.y);
        Put(frame, v.z);
    }
    static void Put(Frame& frame, int value) { frame.push_back(static_cast<uint32_t>(value)); }

    // Every position, velocity and contact of the level's colliding objects, object by object.
    // The rest stays out: the fade overlay, for one, is black at the first start and white after.
    Frame Record(Activity& activity)
    {
        Frame frame;
        for (int object = 0; object < om->ObjectCount(); ++object)
        {
            if (!om->GetComponentOf<C_Collider>(object) && !om->GetComponentOf<C_ColliderInstance>(object)) continue;
            if (const C_Transform* transform = om->GetComponentOf<C_Transform>(object))
            {
                Put(frame, transform->position);
                activity.finite = activity.finite && Finite(transform->position);
            }
            if (const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object))
            {
                Put(frame, body->velocity);
                if (body->velocity != Vec3()) ++activity.moving;
            }
            if (const C_Collider* collider = om->GetComponentOf<C_Collider>(object))
            {
                for (const auto& [other, list] : collider->contacts)
                {
                    Put(frame, other);
                    Put(frame, static_cast<int>(list.size()));
                    activity.contacts += list.size();
                    for (const ColliderContact& contact : list)
                    {
                        Put(frame, contact.state);
                        Put(frame, contact.vector);
                    }
                }
            }
            if (const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(object))
            {
                for (const InstanceTransform& record : records->instances)
                {
                    Put(frame, record.position);
                    activity.finite = activity.finite && Finite(record.position);
                }
            }
            if (const C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(object))
            {
                for (const InstanceBody& body : bodies->bodies) Put(frame, body.velocity);
            }
            if (const C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(object))
            {
                for (const InstanceCollider& collider : colliders->instanceColliders)
                {
                    for (const auto& [other, list] : collider.contacts)
                    {
                        Put(frame, other);
                        Put(frame, static_cast<int>(list.size()));
                        activity.instanceContacts += list.size();
                        for (const Vec3& v : list) Put(frame, v);
                    }
                }
            }
        }
        return frame;
    }

    // The frames of one run, each as the Application runs it (the collision manager, then
    // the object passes), with drive acting between the two. No ship clears the contacts, so
    // the manager does.
    std::vector<Frame> RunFrames(const std::function<void()>& drive, Activity& activity)
    {
        std::vector<Frame> frames;
        for (int f = 0; f < FRAMES; ++f)
        {
            Manager().Update();
            drive();
            om->Update(TICK_SECONDS);
            frames.push_back(Record(activity));
        }
        return frames;
    }

    std::vector<Frame> RunRandomScene(Activity& activity)
    {
        std::vector<int> bodies;
        std::vector<int> swarms;
        StartScene(bodies, swarms);
        return RunFrames(
            [&] {
                for (const int swarm : swarms) BuildInstanceMatrices(swarm);
                Push(bodies, swarms);
            },
            activity);
    }

    std::vector<Frame> RunLevel(const std::string& level, Activity& activity)
    {
        GameSrand(SEED);
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
        engine.app->StartLevel();
        std::vector<Frame> frames = RunFrames([] {}, activity);
        engine.app->ClearLevel();
        return frames;
    }
};

// The first frame at which two runs differ, or -1.
int FirstDifference(const std::vector<Frame>& a, const std::vector<Frame>& b)
{
    for (size_t f = 0; f < a.size() || f < b.size(); ++f)
    {
        if (f >= a.size() || f >= b.size() || a[f] != b[f]) return static_cast<int>(f);
    }
    return -1;
}
} // namespace

TEST_F(CollisionDeterminismTest, ARandomSceneReplaysBitForBit)
{
    Activity first;
    Activity second;
    const std::vector<Frame> once = RunRandomScene(first);
    const std::vector<Frame> again = RunRandomScene(second);
    EXPECT_EQ(FirstDifference(once, again), -1);
    EXPECT_GT(first.contacts, 1000u);
    EXPECT_GT(first.instanceContacts, 100u);
    EXPECT_GT(first.moving, 1000u);
    EXPECT_TRUE(first.finite);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(CollisionDeterminismTest, ThePhysicsDemoLevelReplaysBitForBit)
{
    engine.app->levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    const std::string scratch = MakeTempFolder("caldrune_replay_");
    engine.app->levelManager->documentsFolder = scratch + "/";
    // The game loads every model and texture before its first level; loaded on demand, a
    // model still loading in the first run would be ready in the second.
    engine.app->renderer->LoadAllAssets();
    engine.app->renderer->FinishLoading();
    Activity first;
    Activity second;
    const std::vector<Frame> once = RunLevel("Level_PhysicsTest.json", first);
    const std::vector<std::string> firstLines = std::exchange(lines, {});
    const std::vector<Frame> again = RunLevel("Level_PhysicsTest.json", second);
    EXPECT_EQ(FirstDifference(once, again), -1);
    EXPECT_EQ(lines, firstLines); // The console too
    EXPECT_GT(first.contacts, 0u);
    EXPECT_GT(first.moving, 0u);
    EXPECT_TRUE(first.finite);
    std::filesystem::remove_all(scratch);
}
