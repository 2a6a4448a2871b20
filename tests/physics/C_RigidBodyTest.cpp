// The rigid body through the real object passes: one frame of motion at 60 fps, timeScale,
// forces cleared in the late update and kept while paused, long frames that settle, the
// settings and their bad values, restarts, the force helpers and the serialised settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "physics/C_RigidBody.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr float TOLERANCE = 1e-4f;

// Initialize takes the settings and puts the body at rest, so velocities and forces have to be set
// after MakeBody() returns; set earlier, they would be reset. The accessors dereference what they
// find, so TransformOf() needs an object made with a transform.
class C_RigidBodyTest : public HeadlessObjectsTest
{
protected:
    // A started object "Rock" with a body of these settings, and a transform unless told otherwise.
    int MakeBody(const std::string& settings, bool withTransform = true)
    {
        const int object = om->CreateObject("Rock", "Rock.json", "", "", "");
        if (withTransform) om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        om->AddComponent(object, CT_RigidBody, config, config);
        om->LoadAll();
        om->InitializeAll();
        return object;
    }

    C_RigidBody& BodyOf(int object) { return *om->GetComponentOf<C_RigidBody>(object); }
    C_Transform& TransformOf(int object) { return *om->GetComponentOf<C_Transform>(object); }
};
} // namespace

// One step is v = v * (1 - drag) + (force - opposingForce) / mass, then the position gains v *
// timeScale. For mass 2, drag 0.5 and a force of 4, v is 2, then 2 * 0.5 + 2 = 3, and the position
// is 2, then 5.
TEST_F(C_RigidBodyTest, OneFrameAt60FpsFollowsTheForces)
{
    struct Frame
    {
        Vec3 force;
        Vec3 opposingForce;
        Vec3 velocity; // After the frame
        Vec3 position; // After the frame
    };
    struct Case
    {
        const char* what;
        const char* settings;
        Vec3 startVelocity;
        std::vector<Frame> frames;
    };
    // With drag 1 the start velocity leaves no trace: the first frame ends at (4, -2, 0) / 2 = (2,
    // -1, 0). Drag 3 taken as it stands would give 5 * (1 - 3) = -10, so the loss has to stop at
    // the whole velocity.
    const Case cases[] = {
        {"drag 1: no inertia, stops in one frame",
         R"({"mass": 2})",
         Vec3(7, 8, 9),
         {{Vec3(4, 0, 0), Vec3(0, 2, 0), Vec3(2, -1, 0), Vec3(2, -1, 0)}, {Vec3(), Vec3(), Vec3(), Vec3(2, -1, 0)}}},
        {"mass 2, drag 0.5, a steady force",
         R"({"mass": 2, "drag_coefficient": 0.5})",
         Vec3(),
         {{Vec3(4, 0, 0), Vec3(), Vec3(2, 0, 0), Vec3(2, 0, 0)},
          {Vec3(4, 0, 0), Vec3(), Vec3(3, 0, 0), Vec3(5, 0, 0)}}},
        {"no drag: coasts",
         R"({"drag_coefficient": 0})",
         Vec3(1, 0, -1),
         {{Vec3(), Vec3(), Vec3(1, 0, -1), Vec3(1, 0, -1)}, {Vec3(), Vec3(), Vec3(1, 0, -1), Vec3(2, 0, -2)}}},
        {"drag above 1 stops, never reverses",
         R"({"drag_coefficient": 3})",
         Vec3(5, 0, 0),
         {{Vec3(), Vec3(), Vec3(), Vec3()}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        const int rock = MakeBody(c.settings);
        // Initialize starts at rest; the velocity is set afterwards, as a missile's would be.
        BodyOf(rock).velocity = c.startVelocity;
        for (const Frame& f : c.frames)
        {
            // Both forces are set again for each frame because the late update clears them.
            BodyOf(rock).force = f.force;
            BodyOf(rock).opposingForce = f.opposingForce;
            om->Update(DT);
            ExpectVec3Near(BodyOf(rock).velocity, f.velocity, TOLERANCE);
            ExpectVec3Near(TransformOf(rock).position, f.position, TOLERANCE);
        }
    }
    EXPECT_TRUE(lines.empty());
}

// timeScale affects the move, not the velocity, and goes back to 1 after the frame. A force of 6
// gives velocity 6 and a move of 6 * 0.5 = 3; without drag the next frame moves the full 6, to 9.
TEST_F(C_RigidBodyTest, TimeScaleSlowsOneFramesMoveOnly)
{
    const int rock = MakeBody(R"({"drag_coefficient": 0})");
    C_RigidBody& body = BodyOf(rock);
    body.force = Vec3(6, 0, 0);
    body.timeScale = 0.5f;
    om->Update(DT);
    ExpectVec3Near(body.velocity, Vec3(6, 0, 0), TOLERANCE);
    ExpectVec3Near(TransformOf(rock).position, Vec3(3, 0, 0), TOLERANCE);
    EXPECT_EQ(body.timeScale, 1.0f);
    om->Update(DT);
    ExpectVec3Near(TransformOf(rock).position, Vec3(9, 0, 0), TOLERANCE);
}

// Clearing comes after the motion, so a force added between two updates acts in one frame. A
// paused frame skips both steps, which lets forces add up; the instanced bodies clear theirs even
// then.
TEST_F(C_RigidBodyTest, LateUpdateClearsForcesButPauseKeepsThem)
{
    const int rock = MakeBody("");
    C_RigidBody& body = BodyOf(rock);
    body.force = Vec3(1, 2, 3);
    body.opposingForce = Vec3(4, 5, 6);
    om->Update(DT);
    EXPECT_EQ(body.force, Vec3());
    EXPECT_EQ(body.opposingForce, Vec3());

    // While paused nothing moves, and the forces of three frames add up.
    const Vec3 before = TransformOf(rock).position;
    engine.app->run.paused = true;
    for (int frame = 0; frame < 3; ++frame)
    {
        body.force += Vec3(1, 0, 0);
        body.timeScale = 0.5f;
        om->Update(DT);
    }
    EXPECT_EQ(TransformOf(rock).position, before);
    EXPECT_EQ(body.force, Vec3(3, 0, 0));
    EXPECT_EQ(body.timeScale, 0.5f);

    // They act in the first frame after the pause, at the timeScale set during it.
    engine.app->run.paused = false;
    // Drag 1 removes the velocity (-3, -3, -3) left from before the pause, so the new one is 3 / 1
    // = 3 along x. At timeScale 0.5 that is a move of 1.5.
    om->Update(DT);
    ExpectVec3Near(body.velocity, Vec3(3, 0, 0), TOLERANCE);
    ExpectVec3Near(TransformOf(rock).position, before + Vec3(1.5f, 0, 0), TOLERANCE);
    EXPECT_EQ(body.force, Vec3());
}

// An inactive object misses the clearing as well as the step, so a force given to it stays.
TEST_F(C_RigidBodyTest, InactiveObjectKeepsItsForces)
{
    const int rock = MakeBody(R"({"drag_coefficient": 0})");
    BodyOf(rock).force = Vec3(2, 0, 0);
    om->GetObject(rock)->active = false;
    om->Update(DT);
    EXPECT_EQ(BodyOf(rock).force, Vec3(2, 0, 0));
    EXPECT_EQ(TransformOf(rock).position, Vec3());
}

TEST_F(C_RigidBodyTest, PreviousPositionIsThePositionBeforeTheStep)
{
    const int rock = MakeBody(R"({"drag_coefficient": 0})");
    // Writing the position directly leaves previousPosition behind; the next step has to bring it
    // up to date even though the body does not move.
    TransformOf(rock).position = Vec3(5, 6, 7);
    om->Update(DT);
    // At rest the two are equal bit for bit, so the octree leaves the object where it is filed.
    EXPECT_EQ(TransformOf(rock).previousPosition, Vec3(5, 6, 7));
    EXPECT_EQ(TransformOf(rock).position, Vec3(5, 6, 7));

    BodyOf(rock).velocity = Vec3(1, 0, 0);
    om->Update(DT);
    EXPECT_EQ(TransformOf(rock).previousPosition, Vec3(5, 6, 7));
    ExpectVec3Near(TransformOf(rock).position, Vec3(6, 6, 7), TOLERANCE);
}

// However long an update, drag only shrinks the velocity.
TEST_F(C_RigidBodyTest, FramesBeyondTheLongestStayFiniteAndNeverReverse)
{
    const int rock = MakeBody(R"({"drag_coefficient": 1})");
    // Velocity and force are set anew for each length; the position carries over. With drag 1, x
    // and y must end at exactly 0, while z comes from the push alone and just has to be positive
    // and finite.
    for (const float dt : {0.5f, 1.0f, 5.0f, 60.0f})
    {
        SCOPED_TRACE(dt);
        BodyOf(rock).velocity = Vec3(10, -10, 0);
        BodyOf(rock).force = Vec3(0, 0, 1);
        om->Update(dt);
        const Vec3 v = BodyOf(rock).velocity;
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_TRUE(std::isfinite(v.z) && v.z > 0.0f);
        EXPECT_TRUE(std::isfinite(TransformOf(rock).position.z));
    }
}

// Mass must be above 0 because the force is divided by it, while a drag of 0 is allowed and means
// coasting. 1e39 and 1e300 fit a double but not a float, so both are refused. Each setting is
// judged by itself: the refused drag of 1e39 still leaves the mass at 2. Null counts as not given,
// and an unknown member prints nothing.
TEST_F(C_RigidBodyTest, SettingsAndTheirBadValues)
{
    struct Case
    {
        const char* settings;
        float mass;
        float drag;
        const char* line; // The one line printed, "" for none
    };
    const Case cases[] = {
        {"", 1.0f, 1.0f, ""},
        {R"({"mass": 2.5, "drag_coefficient": 0.25})", 2.5f, 0.25f, ""},
        {R"({"mass": 4, "drag_coefficient": 0, "other": "x"})", 4.0f, 0.0f, ""},
        {R"({"mass": null, "drag_coefficient": null})", 1.0f, 1.0f, ""},
        {R"({"mass": 0})", 1.0f, 1.0f, R"(PHYSICS: "Rock" RigidBody "mass" 0 must be positive and finite, 1 kept)"},
        {R"({"mass": -3})", 1.0f, 1.0f, R"(PHYSICS: "Rock" RigidBody "mass" -3 must be positive and finite, 1 kept)"},
        {R"({"mass": 1e300})", 1.0f, 1.0f,
         R"(PHYSICS: "Rock" RigidBody "mass" 1e+300 must be positive and finite, 1 kept)"},
        {R"({"drag_coefficient": -0.5})", 1.0f, 1.0f,
         R"(PHYSICS: "Rock" RigidBody "drag_coefficient" -0.5 must be finite and not negative, 1 kept)"},
        {R"({"drag_coefficient": 1e39, "mass": 2})", 2.0f, 1.0f,
         R"(PHYSICS: "Rock" RigidBody "drag_coefficient" 1e+39 must be finite and not negative, 1 kept)"},
        {R"({"mass": "heavy"})", 1.0f, 1.0f, R"(JSON: Rock.json : "mass" is not a number, default kept)"},
        {R"({"drag_coefficient": [1]})", 1.0f, 1.0f,
         R"(JSON: Rock.json : "drag_coefficient" is not a number, default kept)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        om->UnloadAll();
        lines.clear();
        const int rock = MakeBody(c.settings);
        EXPECT_EQ(BodyOf(rock).mass, c.mass);
        EXPECT_EQ(BodyOf(rock).drag, c.drag);
        EXPECT_EQ(lines, LinesOf(c.line));
        // Whatever the data said, a pushed body moves to a finite place.
        BodyOf(rock).force = Vec3(1, 1, 1);
        om->Update(DT);
        EXPECT_TRUE(std::isfinite(TransformOf(rock).position.x));
    }
}

TEST_F(C_RigidBodyTest, RestartReadsTheSettingsAgainAndStartsAtRest)
{
    const int rock = MakeBody(R"({"mass": 2})");
    C_RigidBody& body = BodyOf(rock);
    // Mass is changed along with the motion state to show that a restart does not keep values set
    // by code: 9 goes back to the 2 in the settings.
    body.mass = 9.0f;
    body.velocity = Vec3(1, 2, 3);
    body.acceleration = Vec3(1, 1, 1);
    body.force = Vec3(4, 0, 0);
    body.opposingForce = Vec3(0, 4, 0);
    body.timeScale = 0.25f;
    om->InitializeAll();
    EXPECT_EQ(body.mass, 2.0f);
    EXPECT_EQ(body.velocity, Vec3());
    EXPECT_EQ(body.acceleration, Vec3());
    EXPECT_EQ(body.force, Vec3());
    EXPECT_EQ(body.opposingForce, Vec3());
    EXPECT_EQ(body.timeScale, 1.0f);
}

// Unturned, forward is -z and right is +x; 90 degrees about y turns them to -x and -z. The axes
// keep the transform's scale, so an amount of 3 at scale 2 becomes a force of 6, and a larger
// object is pushed harder for the same amount.
TEST_F(C_RigidBodyTest, ForceHelpersPushAlongTheTransformsAxes)
{
    struct Case
    {
        const char* what;
        void (C_RigidBody::*helper)(float);
        Vec3 force; // For an amount of 3, turned 90 degrees about y and scaled by 2
    };
    const Case cases[] = {
        {"forward", &C_RigidBody::AddForceForward, Vec3(-6, 0, 0)},
        {"backward", &C_RigidBody::AddForceBackward, Vec3(6, 0, 0)},
        {"left", &C_RigidBody::AddForceLeft, Vec3(0, 0, 6)},
        {"right", &C_RigidBody::AddForceRight, Vec3(0, 0, -6)},
        {"up", &C_RigidBody::AddForceUp, Vec3(0, 6, 0)},
        {"down", &C_RigidBody::AddForceDown, Vec3(0, -6, 0)},
    };
    const int ship = MakeBody("");
    const int loose = MakeBody("", false);
    TransformOf(ship).rotation = Vec3(0, 90, 0);
    TransformOf(ship).scale = Vec3(2, 2, 2);
    // Rotation and scale were written directly and no update runs before the helpers are called,
    // so the matrix has to be rebuilt here.
    TransformOf(ship).UpdateMatrix();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting from (1, 1, 1) shows that a helper adds to the force already there: forward
        // ends at (-5, 1, 1).
        BodyOf(ship).force = Vec3(1, 1, 1);
        (BodyOf(ship).*c.helper)(3.0f);
        ExpectVec3Near(BodyOf(ship).force, Vec3(1, 1, 1) + c.force, TOLERANCE);
        // Without a transform there is no axis to push along.
        (BodyOf(loose).*c.helper)(3.0f);
        EXPECT_EQ(BodyOf(loose).force, Vec3());
    }
    // And no transform to move.
    BodyOf(loose).velocity = Vec3(1, 0, 0);
    om->Update(DT);
    // Drag is 1 here, so a step would have brought the velocity to 0. Its staying at 1 shows that
    // the whole step is skipped, not just the move.
    EXPECT_EQ(BodyOf(loose).velocity, Vec3(1, 0, 0));
}

TEST_F(C_RigidBodyTest, SerializeLeavesOutSettingsAsThePrototypeHasThem)
{
    const int object = om->CreateObject("Rock", "Rock.json", "", "", "");
    om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
    // The first value holds the object's own settings, the second its prototype's, which names no
    // drag.
    om->AddComponent(object, CT_RigidBody, ParseJson(R"({"mass": 10, "drag_coefficient": 0.5})"),
                     ParseJson(R"({"mass": 10})"));
    om->LoadAll();
    om->InitializeAll();
    C_RigidBody& body = BodyOf(object);

    Json::Value all = body.Serialize(false);
    EXPECT_TRUE(all["mass"].isDouble());
    EXPECT_EQ(all["mass"].asFloat(), 10.0f);
    EXPECT_EQ(all["drag_coefficient"].asFloat(), 0.5f);

    // The mass matches the prototype's within 1/10000; a prototype without a drag holds 1.
    body.mass = 10.00005f;
    // The masses differ by about 0.00005, so the mass is left out, while a drag of 0.5 differs
    // from the default 1 and is written. The absence is tested with isMember() because operator[]
    // on a non-const Json::Value adds a missing member.
    Json::Value changed = body.Serialize(true);
    EXPECT_FALSE(changed.isMember("mass"));
    EXPECT_EQ(changed["drag_coefficient"].asFloat(), 0.5f);
    body.drag = 1.0f;
    // With no difference left the result is an empty object, which JsonCpp does not count as equal
    // to null.
    EXPECT_EQ(body.Serialize(true), Json::Value(Json::objectValue));
}
