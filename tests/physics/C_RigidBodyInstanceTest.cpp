// The instanced bodies through the real object passes: one body per instance, the fixed drag
// at 60 fps and at long frames, inactive and pending instances, the pause, the "mass"
// setting and its bad values, and lists that other code has made shorter than the count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "physics/C_RigidBodyInstance.h"

namespace
{
// An update of this length counts as one whole step: the expected velocities below are added to
// the positions as they are, not multiplied by DT.
constexpr float DT = 1.0f / 60.0f;
constexpr float TOLERANCE = 1e-4f;
// The instanced bodies lose this share of their velocity per step.
constexpr float INSTANCE_DRAG = 0.05f;

// The fixture drives the components through the object manager, so starting, moving and clearing
// run in the manager's own order. Records() and BodiesOf() look the component up on each call and
// dereference the result, so the object must own that component.
class C_RigidBodyInstanceTest : public HeadlessObjectsTest
{
protected:
    // A started swarm "Swarm" of live instances at x = 0, 1, 2 ... with bodies of these settings.
    int MakeSwarm(int instances, const std::string& settings, bool withInstances = true)
    {
        const int object = om->CreateObject("Swarm", "Swarm.json", "", "", "");
        if (withInstances)
        {
            om->AddComponent(object, CT_TransformInstance, Json::Value(), Json::Value());
            for (int i = 0; i < instances; ++i)
            {
                const Vec3 at(static_cast<float>(i), 0, 0);
                // Records go in before InitializeAll, because the bodies are made there, one for
                // each record present at that moment. The load in between has to leave the records
                // alone, or there would be no bodies to test.
                Records(object).push_back(LiveInstance(at));
            }
        }
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        om->AddComponent(object, CT_RigidBodyInstance, config, config);
        LoadKeepingInstanceRecords(*om);
        om->InitializeAll();
        return object;
    }

    std::vector<InstanceTransform>& Records(int object)
    {
        return om->GetComponentOf<C_TransformInstance>(object)->instances;
    }
    C_RigidBodyInstance& BodiesOf(int object) { return *om->GetComponentOf<C_RigidBodyInstance>(object); }
};
} // namespace

TEST_F(C_RigidBodyInstanceTest, InitializeGivesEachInstanceABodyAtRest)
{
    const int swarm = MakeSwarm(4, R"({"mass": 3})");
    C_RigidBodyInstance& bodies = BodiesOf(swarm);
    EXPECT_EQ(bodies.count, 4);
    ASSERT_EQ(bodies.bodies.size(), 4u);
    for (const InstanceBody& body : bodies.bodies) EXPECT_EQ(body.mass, 3.0f);

    // A restart replaces the list: new count, every body at rest again.
    bodies.bodies[0].velocity = Vec3(1, 2, 3);
    bodies.bodies[0].timeScale = 0.5f;
    // The fifth record joins a list of four, so a count of 5 after the restart shows that the
    // records are counted again and the old count is not reused.
    Records(swarm).push_back(LiveInstance(Vec3()));
    om->InitializeAll();
    EXPECT_EQ(bodies.count, 5);
    ASSERT_EQ(bodies.bodies.size(), 5u);
    EXPECT_EQ(bodies.bodies[0].velocity, Vec3());
    EXPECT_EQ(bodies.bodies[0].timeScale, 1.0f);
    EXPECT_TRUE(lines.empty());

    // No instances to move: no bodies, and updates do nothing.
    const int bare = MakeSwarm(0, "", false);
    // This object has no C_TransformInstance, so Records() must not be called for it; the bodies
    // component has to start and update without one.
    EXPECT_EQ(BodiesOf(bare).count, 0);
    EXPECT_TRUE(BodiesOf(bare).bodies.empty());
    om->Update(DT);
    EXPECT_EQ(BodiesOf(bare).Serialize(false), Json::Value());
}

TEST_F(C_RigidBodyInstanceTest, MovesLiveInstancesOnlyAndClearsEveryBody)
{
    const int swarm = MakeSwarm(3, R"({"mass": 2})");
    Records(swarm)[1].active = false;
    Records(swarm)[2].pending = true;
    for (InstanceBody& body : BodiesOf(swarm).bodies)
    {
        body.velocity = Vec3(1, 0, 0);
        body.force = Vec3(0, 4, 0);
        body.opposingForce = Vec3(0, 0, 2);
        body.timeScale = 0.5f;
    }
    om->Update(DT);

    // The live one: v = v * 0.95 + (force - opposing) / mass, moved at half speed.
    const InstanceBody& live = BodiesOf(swarm).bodies[0];
    // With mass 2, x is 1 * 0.95 = 0.95, y is 4 / 2 = 2 and z is -2 / 2 = -1. At timeScale 0.5 the
    // position gains half of that, (0.475, 1, -0.5), while the velocity itself is not scaled.
    const Vec3 velocity(1.0f - INSTANCE_DRAG, 2, -1);
    ExpectVec3Near(live.velocity, velocity, TOLERANCE);
    ExpectVec3Near(Records(swarm)[0].position, velocity * 0.5f, TOLERANCE);
    EXPECT_EQ(Records(swarm)[0].previousPosition, Vec3());
    // Inactive and pending instances stay where they are, with their velocity.
    EXPECT_EQ(Records(swarm)[1].position, Vec3(1, 0, 0));
    EXPECT_EQ(Records(swarm)[2].position, Vec3(2, 0, 0));
    EXPECT_EQ(BodiesOf(swarm).bodies[2].velocity, Vec3(1, 0, 0));
    // Every body's forces are cleared, live or not.
    for (const InstanceBody& body : BodiesOf(swarm).bodies)
    {
        EXPECT_EQ(body.force, Vec3());
        EXPECT_EQ(body.opposingForce, Vec3());
        EXPECT_EQ(body.timeScale, 1.0f);
    }
}

// A pause stops the motion but not the clearing, so a force given to an instance during a pause is
// lost. C_RigidBody differs: it keeps its forces until the pause ends.
TEST_F(C_RigidBodyInstanceTest, PausedInstancesStandStillButTheirForcesClear)
{
    const int swarm = MakeSwarm(2, "");
    engine.app->run.paused = true;
    BodiesOf(swarm).bodies[0].velocity = Vec3(1, 0, 0);
    BodiesOf(swarm).bodies[0].force = Vec3(5, 0, 0);
    BodiesOf(swarm).bodies[1].timeScale = 0.25f;
    om->Update(DT);
    EXPECT_EQ(Records(swarm)[0].position, Vec3());
    EXPECT_EQ(BodiesOf(swarm).bodies[0].velocity, Vec3(1, 0, 0));
    EXPECT_EQ(BodiesOf(swarm).bodies[0].force, Vec3());
    EXPECT_EQ(BodiesOf(swarm).bodies[1].timeScale, 1.0f);
}

TEST_F(C_RigidBodyInstanceTest, ListsShorterThanTheCountMoveOnlyWhatBothHave)
{
    struct Case
    {
        const char* what;
        int count;
        int bodies;
        int instances;
        // The smallest of count, bodies and instances, and 0 for a negative count. With count 9, 4
        // bodies and 4 instances it is 4; with 4, 4 and 1 it is 1.
        int moved; // The first this many instances move
    };
    const Case cases[] = {
        {"all three agree", 4, 4, 4, 4},
        {"fewer bodies than instances", 4, 2, 4, 2},
        {"more instances added after the start", 4, 4, 6, 4},
        {"count raised by other code", 9, 4, 4, 4},
        {"fewer instances than bodies", 4, 4, 1, 1},
        {"count lowered", 2, 4, 4, 2},
        {"count negative", -1, 4, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        const int swarm = MakeSwarm(4, R"({"mass": 1})");
        C_RigidBodyInstance& bodies = BodiesOf(swarm);
        // The sizes change after the start, so the update cannot rely on what was true at
        // initialize.
        bodies.count = c.count;
        bodies.bodies.resize(static_cast<size_t>(c.bodies));
        Records(swarm).resize(static_cast<size_t>(c.instances), LiveInstance(Vec3()));
        for (InstanceBody& body : bodies.bodies) body.velocity = Vec3(0, 0, 1);
        for (InstanceTransform& record : Records(swarm)) record.position.z = 0.0f;
        om->Update(DT);
        for (int i = 0; i < c.instances; ++i)
        {
            // Mass is 1 and no force acts, so a moved instance ends at 0.95 after one update. The
            // loop also covers the instances past c.moved and expects them still at 0.
            const float expected = i < c.moved ? 1.0f - INSTANCE_DRAG : 0.0f;
            EXPECT_NEAR(Records(swarm)[i].position.z, expected, TOLERANCE) << "instance " << i;
        }
    }
}

// A refused mass has to leave a usable one behind, as the force is divided by it. 1e300 is finite
// as a double but beyond the largest float, about 3.4e38, so it is refused too. A value of the
// wrong type gets a JSON line instead, and null gives 1 without a line.
TEST_F(C_RigidBodyInstanceTest, BadMassKeepsOneWithALine)
{
    struct Case
    {
        const char* settings;
        float mass;
        const char* line; // "" for none
    };
    const Case cases[] = {
        {R"({"mass": 0.5})", 0.5f, ""},
        {R"({"mass": null})", 1.0f, ""},
        {R"({"mass": 0})", 1.0f, R"(PHYSICS: "Swarm" RigidBodyInstance "mass" 0 must be positive and finite, 1 kept)"},
        {R"({"mass": -2})", 1.0f,
         R"(PHYSICS: "Swarm" RigidBodyInstance "mass" -2 must be positive and finite, 1 kept)"},
        {R"({"mass": 1e300})", 1.0f,
         R"(PHYSICS: "Swarm" RigidBodyInstance "mass" 1e+300 must be positive and finite, 1 kept)"},
        {R"({"mass": "light"})", 1.0f, R"(JSON: Swarm.json : "mass" is not a number, default kept)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        om->UnloadAll();
        lines.clear();
        const int swarm = MakeSwarm(2, c.settings);
        for (const InstanceBody& body : BodiesOf(swarm).bodies) EXPECT_EQ(body.mass, c.mass);
        EXPECT_EQ(lines, LinesOf(c.line));
        BodiesOf(swarm).bodies[0].force = Vec3(1, 1, 1);
        om->Update(DT);
        EXPECT_TRUE(std::isfinite(Records(swarm)[0].position.x));
    }
}

// However long an update, it only slows an instance down.
TEST_F(C_RigidBodyInstanceTest, LongUpdatesOnlySlowItDown)
{
    om->UnloadAll();
    const int swarm = MakeSwarm(1, "");
    float previous = 10.0f;
    BodiesOf(swarm).bodies[0].velocity = Vec3(previous, 0, 0);
    // The velocity carries over from one length to the next, so each result is bounded by the one
    // before. A linear loss of 0.05 per 1/60 s would leave 1 - 0.05 * 60 = -2 times the velocity
    // after one second and turn the instance round, which the lower bound of 0 catches.
    for (const float dt : {1.0f, 10.0f, 600.0f})
    {
        SCOPED_TRACE(dt);
        om->Update(dt);
        const float velocity = BodiesOf(swarm).bodies[0].velocity.x;
        EXPECT_GE(velocity, 0.0f);
        EXPECT_LE(velocity, previous);
        EXPECT_TRUE(std::isfinite(Records(swarm)[0].position.x));
        previous = velocity;
    }
}
