// The chase camera on the headless engine with a fake pad: the chase step and its clamp at
// long frames, the field-of-view goal, shake decay and the motor speeds it mirrors, the
// ease-multiplier reset, the locked, blending and chasing modes, and its settings.
#include "ship/C_CameraFollow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "physics/C_RigidBody.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr int FULL = InputManager::MOTOR_SPEED_MAX;

// The ship rests here, unturned and unscaled, unless a test turns it.
const Vec3 SHIP(100.0f, 50.0f, 1000.0f);
// Where offset set 1 puts the camera behind it.
const Vec3 DESIRED = SHIP + Vec3(0.0f, 220.0f, -700.0f);

class C_CameraFollowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.platform.pad = &pad;
        engine.Start();
        om = engine.app->objectManager.get();
        engine.app->inputManager->Update(); // The pad answers
        lines.clear();
        GameSrand(1);
    }
    void TearDown() override
    {
        engine.Stop();
        Console::SetSink({});
    }

    // The followed object "Character" with a transform and a body.
    void MakeShip(const Vec3& rotation = Vec3(), const Vec3& scale = Vec3(1.0f, 1.0f, 1.0f))
    {
        ship = om->CreateObject("Character", "", "", "", "");
        om->AddComponent(ship, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(ship, CT_RigidBody, Json::Value(), Json::Value());
        Ship().position = SHIP;
        Ship().rotation = rotation;
        Ship().scale = scale;
        Ship().UpdateMatrix();
    }

    // The camera object at the origin, its chase camera loaded from config and started.
    void MakeCamera(const Json::Value& config = ParseJson(R"({"target": "Character"})"))
    {
        camera = om->CreateObject("Character_Camera", "", "", "", "");
        om->AddComponent(camera, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(camera, CT_Camera, Json::Value(), Json::Value());
        om->AddComponent(camera, CT_CameraFollow, config, config);
        Follow().Load();
        Follow().Initialize();
    }

    // One update; the share of the way to the desired point the camera went, along y.
    float StepFraction(float dt)
    {
        const float before = Position().y;
        Follow().Update(dt);
        return (Position().y - before) / (DESIRED.y - before);
    }

    C_Transform& Ship() { return *om->GetComponentOf<C_Transform>(ship); }
    C_RigidBody& Body() { return *om->GetComponentOf<C_RigidBody>(ship); }
    C_CameraFollow& Follow() { return *om->GetComponentOf<C_CameraFollow>(camera); }
    C_Camera& Cam() { return *om->GetComponentOf<C_Camera>(camera); }
    Vec3& Position() { return om->GetComponentOf<C_Transform>(camera)->position; }
    // Up and back from the ship along its own (scaled) axes.
    Vec3 ClosePoint() { return Ship().position + Ship().axisY * 70.0f - Ship().axisZ * 70.0f; }

    FakeGamepad pad;
    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    std::vector<std::string> lines;
    int ship = -1;
    int camera = -1;
};
} // namespace

TEST_F(C_CameraFollowTest, ChaseStepIsTheFramesShareOfTheDivisorClampedToOne)
{
    struct Case
    {
        float dt, easePos, easeMultiplier;
        float fraction; // Of the way to the desired point
    };
    const Case table[] = {
        {DT, 1.5f, 1.0f, 2.0f / 3.0f},     // Two thirds at 60 fps
        {DT, 3.0f, 1.0f, 1.0f / 3.0f},     // A larger divisor is slower
        {DT / 2, 1.5f, 1.0f, 1.0f / 3.0f}, // Half the frame, half the way
        {DT, 1.5f, 2.0f, 1.0f / 3.0f},     // The multiplier divides further
        {DT, 0.5f, 1.0f, 1.0f},            // Twice the way would overshoot: lands on it
        {2 * DT, 1.5f, 1.0f, 1.0f},        // 30 fps already goes the whole way
        {0.5f, 1.5f, 1.0f, 1.0f},          // The longest frame the loop gives
        {DT, 0.0f, 1.0f, 1.0f},            // No divisor jumps
        {DT, -1.5f, 1.0f, 0.0f},           // A negative one holds still
    };
    MakeShip();
    for (const Case& c : table)
    {
        MakeCamera();
        Follow().easePos = c.easePos;
        // A multiplier still running, so this update uses it.
        Follow().easeMultiplier = c.easeMultiplier;
        Follow().changeTime = 1.0f;
        EXPECT_NEAR(StepFraction(c.dt), c.fraction, 1e-5f) << c.dt << " " << c.easePos;
        // The anchor, which starts at the camera's position, takes the same step.
        EXPECT_NEAR(Follow().anchorPosition.y, Position().y, 1e-3f);
    }
}

TEST_F(C_CameraFollowTest, SettlesWithoutOvershootAtEveryFrameLength)
{
    MakeShip(Vec3(10.0f, 30.0f, 0.0f));
    Body().velocity = Vec3(0.0f, 0.0f, 300.0f); // A field of view goal of 82.5
    for (const float dt : {DT, 0.05f, 0.1f, 0.25f, 0.5f})
    {
        MakeCamera();
        Follow().easeRotation = 1.0f;
        const Vec3 desired = Ship().model.TransformPoint(Vec3(0.0f, 220.0f, -700.0f));
        float distance = Length(desired - Position());
        float fovGap = std::fabs(82.5f - Cam().fov);
        const Vec3 lookAt = Ship().model.TransformPoint(Vec3(0.0f, 0.0f, 2000.0f));
        const Vec3 start = Position();
        for (int frame = 0; frame < 200; ++frame)
        {
            Follow().Update(dt);
            // The look direction is taken from where the camera stood before the move.
            if (frame == 0) ExpectVec3Near(Cam().lookat, (lookAt - start).Normalize(), 1e-5f);
            const float nowDistance = Length(desired - Position());
            const float nowFovGap = std::fabs(82.5f - Cam().fov);
            ASSERT_LE(nowDistance, distance + 1e-3f) << "dt " << dt << " frame " << frame;
            ASSERT_LE(nowFovGap, fovGap + 1e-4f) << "dt " << dt << " frame " << frame;
            ASSERT_LE(Cam().fov, 82.5f + 1e-4f) << "dt " << dt;
            distance = nowDistance;
            fovGap = nowFovGap;
        }
        EXPECT_LT(distance, 1e-2f) << "dt " << dt;
        EXPECT_LT(fovGap, 1e-3f) << "dt " << dt;
        // Settled, the look direction points at the look-at point and up is the ship's.
        ExpectVec3Near(Cam().lookat, (lookAt - Position()).Normalize(), 1e-4f);
        ExpectVec3Near(Cam().up, EulerToMatrix(Ship().rotation).TransformDirection(Vec3(0, 1, 0)), 1e-4f);
    }
}

TEST_F(C_CameraFollowTest, FieldOfViewGoalWidensWithSpeedUpTo120)
{
    struct Case
    {
        float speed; // Units per 1/60 s
        bool locked;
        float fovBefore, fovAfter;
    };
    const Case table[] = {
        {0.0f, false, 60.0f, 60.0f},     // At rest
        {200.0f, false, 60.0f, 70.0f},   // 200 squared over 4000
        {489.0f, false, 60.0f, 119.78f}, // Just below the ceiling
        {1000.0f, false, 60.0f, 120.0f}, // Above it
        {200.0f, true, 90.0f, 90.0f},    // Locked: left to others
        {200.0f, true, 150.0f, 120.0f},  // but the ceiling holds
    };
    MakeShip();
    MakeCamera();
    for (const Case& c : table)
    {
        Body().velocity = Vec3(c.speed, 0.0f, 0.0f);
        Follow().fovLocked = c.locked;
        Cam().fov = c.fovBefore;
        Follow().Update(0.5f); // The whole way in one update
        EXPECT_NEAR(Cam().fov, c.fovAfter, 1e-2f) << c.speed;
    }
    // At 60 fps the field of view goes two thirds of the way too.
    Follow().fovLocked = false;
    Body().velocity = Vec3(200.0f, 0.0f, 0.0f);
    Cam().fov = 60.0f;
    Follow().Update(DT);
    EXPECT_NEAR(Cam().fov, 60.0f + 10.0f * 2.0f / 3.0f, 1e-4f);
}

TEST_F(C_CameraFollowTest, ShakeDecaysAndDrivesBothMotors)
{
    struct Case
    {
        float shake, dt;
        int motor; // Both motors, from the shake before the decay
        float shakeAfter;
    };
    const Case table[] = {
        {1.0f, DT, 20000, 0.9f},   {0.5f, DT, 10000, 0.45f},
        {10.0f, DT, FULL, 9.0f},   // 200000 is clamped, not wrapped to 3392
        {4.0f, DT, FULL, 3.6f},    // The boost's shake: 80000 would wrap to 14464
        {40.0f, 0.5f, FULL, 0.0f}, // The decay factor is clamped at 0, never negative
        {1.0f, 0.1f, 20000, 0.4f}, {0.0f, DT, 0, 0.0f},
        {-3.0f, DT, 0, 0.0f}, // A negative shake is turned off
    };
    MakeShip();
    MakeCamera();
    for (const Case& c : table)
    {
        Follow().shake = c.shake;
        Follow().Update(c.dt);
        EXPECT_EQ(pad.LastMotors(), FakeGamepad::Motors(c.motor, c.motor)) << c.shake << " at " << c.dt;
        EXPECT_NEAR(Follow().shake, c.shakeAfter, 1e-5f) << c.shake << " at " << c.dt;
    }
    // Every update sets the motors, and a finished shake stops them.
    pad.motors.clear();
    Follow().shake = 40.0f;
    Follow().Update(0.5f);
    Follow().Update(0.5f);
    EXPECT_EQ(pad.motors, (std::vector<FakeGamepad::Motors>{{FULL, FULL}, {0, 0}}));
}

TEST_F(C_CameraFollowTest, ShakeIsTheTimeUnscaledAndWithoutAPadOnlyDecays)
{
    MakeShip();
    MakeCamera();
    engine.app->frameTimer->timeScale = 0.25f;
    Follow().shake = 1.0f;
    Follow().Update(DT);
    EXPECT_NEAR(Follow().shake, 0.9f, 1e-6f);

    pad.connected = false;
    engine.app->inputManager->Update();
    pad.motors.clear();
    Follow().Update(DT);
    EXPECT_NEAR(Follow().shake, 0.81f, 1e-6f);
    EXPECT_TRUE(pad.motors.empty());
}

TEST_F(C_CameraFollowTest, ShakeOffsetsTheDesiredPointByThreeDrawsEveryFrame)
{
    MakeShip();
    MakeCamera();
    Follow().easePos = 0.0f; // The camera lands on the desired point
    // The draws use the decayed shake, x then y then z.
    const float shake = 1.8f;
    GameSrand(7);
    const float x = GameRand01() * 2.0f * shake - shake;
    const float y = GameRand01() * 2.0f * shake - shake;
    const float z = GameRand01() * 2.0f * shake - shake;
    const int fourth = GameRand();

    GameSrand(7);
    Follow().shake = 2.0f;
    Follow().Update(DT);
    ExpectVec3Near(Position(), DESIRED + Vec3(x, y, z), 1e-3f);
    EXPECT_EQ(GameRand(), fourth);

    // Without a shake the three draws still run, and the camera sits on the point itself.
    Follow().shake = 0.0f;
    GameSrand(7);
    Follow().Update(DT);
    ExpectVec3Near(Position(), DESIRED, 1e-3f);
    EXPECT_EQ(GameRand(), fourth);
}

TEST_F(C_CameraFollowTest, EaseMultiplierLastsItsChangeTimeThenReturnsToOne)
{
    MakeShip();
    // A multiplier from the file lasts no longer than the first update.
    MakeCamera(ParseJson(R"({"target": "Character", "easeMultiplier": 4})"));
    EXPECT_FLOAT_EQ(Follow().easeMultiplier, 4.0f);
    EXPECT_NEAR(StepFraction(DT), 2.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Follow().easeMultiplier, 1.0f);

    // Ten times slower for one second of scaled time (two at half speed), then the normal rate.
    struct Case
    {
        float timeScale;
        int slowFrames; // Updates at 60 fps the multiplier lasts
    };
    for (const Case c : {Case{1.0f, 60}, Case{0.5f, 120}})
    {
        engine.app->frameTimer->timeScale = c.timeScale;
        Position() = Vec3();
        Follow().easeMultiplier = 10.0f;
        Follow().changeTime = 1.0f;
        for (int frame = 0; frame < c.slowFrames - 1; ++frame)
        {
            Position() = Vec3();
            ASSERT_NEAR(StepFraction(DT), 1.0f / 15.0f, 1e-5f) << "frame " << frame;
        }
        // Float rounding decides whether the last tick of the second still counts.
        StepFraction(DT);
        StepFraction(DT);
        Position() = Vec3();
        EXPECT_NEAR(StepFraction(DT), 2.0f / 3.0f, 1e-5f) << c.timeScale;
        EXPECT_FLOAT_EQ(Follow().easeMultiplier, 1.0f);
    }
}

TEST_F(C_CameraFollowTest, ObstructedCameraEasesOntoTheClosePointInFiveSeconds)
{
    MakeShip(Vec3(0.0f, 90.0f, 0.0f), Vec3(2.0f, 2.0f, 2.0f));
    MakeCamera();
    // Free for a frame, so lockTime starts from 0.
    Follow().Update(DT);
    EXPECT_FLOAT_EQ(Follow().lockTime, 0.0f);
    Follow().obstructed = true;
    Follow().obstructionChanged = true;
    const Vec3 close = ClosePoint();
    float distance = Length(close - Position());
    for (int frame = 1; frame < 300; ++frame)
    {
        Follow().Update(DT);
        const float now = Length(close - Position());
        ASSERT_LE(now, distance) << "frame " << frame;
        ASSERT_FALSE(Follow().obstructionChanged);
        distance = now;
    }
    Follow().Update(DT);
    Follow().Update(DT);
    EXPECT_EQ(Position(), close);
    EXPECT_FLOAT_EQ(Follow().blendTime, 0.0f); // Counted only while free
    EXPECT_NEAR(Follow().lockTime, 301 * DT, 1e-3f);
    // The anchor keeps chasing the desired point for the collider.
    ExpectVec3Near(Follow().anchorPosition, Ship().model.TransformPoint(Vec3(0, 220, -700)), 1e-2f);
}

TEST_F(C_CameraFollowTest, CameraThatStartsObstructedSitsOnTheClosePointAtOnce)
{
    MakeShip();
    MakeCamera();
    Follow().obstructed = true;
    Follow().obstructionChanged = true;
    Follow().Update(DT);
    EXPECT_EQ(Position(), ClosePoint());
}

TEST_F(C_CameraFollowTest, BlendAfterAnObstructionLeadsFromTheClosePointBackToTheChase)
{
    MakeShip();
    MakeCamera();
    Follow().Update(DT);
    Follow().obstructed = true;
    Follow().obstructionChanged = true;
    for (int frame = 0; frame < 400; ++frame) Follow().Update(DT);
    const Vec3 close = ClosePoint();
    ASSERT_EQ(Position(), close);

    Follow().obstructed = false;
    Follow().obstructionChanged = true;
    Follow().Update(DT);
    EXPECT_FLOAT_EQ(Follow().lockTime, 0.0f);
    EXPECT_NEAR(Follow().blendTime, DT, 1e-6f);
    // The blend point took the camera's step from the close point; the camera eases over.
    const Vec3 blend = close + (DESIRED - close) * (2.0f / 3.0f);
    ExpectVec3Near(Follow().blendPoint, blend, 1e-3f);
    ExpectVec3Near(Position(), close + (blend - close) * (DT / 5.0f), 1e-3f);

    // The blend point leads the camera, which swings somewhat past the desired point, but
    // never as far from it as it began, and is back on it when the five seconds are over.
    const float start = Length(DESIRED - close);
    for (int frame = 1; frame < 300; ++frame)
    {
        Follow().Update(DT);
        ASSERT_LT(Length(DESIRED - Position()), start) << "frame " << frame;
    }
    EXPECT_LT(Length(DESIRED - Position()), 0.01f * start);
    for (int frame = 0; frame < 100; ++frame) Follow().Update(DT);
    EXPECT_NEAR(Follow().blendTime, 6.0f, DT);
    EXPECT_LT(Length(DESIRED - Position()), 1e-2f);
}

TEST_F(C_CameraFollowTest, PausedCameraHoldsStillAndKeepsTheRumble)
{
    MakeShip();
    MakeCamera();
    Follow().shake = 1.0f;
    Follow().Update(DT);
    const Vec3 position = Position();
    const size_t settings = pad.motors.size();
    engine.app->run.paused = true;
    Follow().shake = 0.0f;
    Follow().obstructionChanged = true;
    Follow().Update(DT);
    EXPECT_EQ(Position(), position);
    EXPECT_EQ(pad.motors.size(), settings);
    EXPECT_TRUE(Follow().obstructionChanged);
}

TEST_F(C_CameraFollowTest, LoadReadsItsKeysResolvesTheTargetAndAnchors)
{
    MakeShip();
    const Json::Value config = ParseJson(R"({
        "target": "Character", "positionOffset1": [1, 2, 3], "positionOffset2": [4, 5, 6],
        "lookatOffset1": [7, 8, 9], "lookatOffset2": [10, 11, 12], "easeRotation": 2,
        "easeFactor": 5, "easePos": 3, "easeMultiplier": 4, "changeTime": 9, "id": 3})");
    camera = om->CreateObject("Character_Camera", "", "", "", "");
    om->AddComponent(camera, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(camera, CT_CameraFollow, config, config);
    Position() = Vec3(5.0f, 6.0f, 7.0f);
    Follow().Load();
    C_CameraFollow& f = Follow();
    EXPECT_EQ(f.targetid, ship);
    EXPECT_EQ(f.anchorPosition, Vec3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(f.positionOffset1, Vec3(1, 2, 3));
    EXPECT_EQ(f.positionOffset2, Vec3(4, 5, 6));
    EXPECT_EQ(f.lookatOffset1, Vec3(7, 8, 9));
    EXPECT_EQ(f.lookatOffset2, Vec3(10, 11, 12));
    EXPECT_FLOAT_EQ(f.easeRotation, 2.0f);
    EXPECT_FLOAT_EQ(f.easeFactor, 5.0f);
    EXPECT_FLOAT_EQ(f.easePos, 3.0f);
    EXPECT_FLOAT_EQ(f.easeMultiplier, 4.0f);
    // Keys no setting reads keep the constructor's values.
    EXPECT_FLOAT_EQ(f.changeTime, 0.0f);
    EXPECT_EQ(f.id, 1);
    EXPECT_FLOAT_EQ(f.blendTime, 0.0f);
    f.Initialize();
    EXPECT_EQ(f.currentPositionOffset, Vec3(1, 2, 3));
    EXPECT_EQ(f.currentLookatOffset, Vec3(7, 8, 9));
    EXPECT_FLOAT_EQ(f.blendTime, 6.0f);
    EXPECT_FLOAT_EQ(f.lockTime, 6.0f);

    // A targetid already written is kept; a missing target name gives one line.
    f.targetid = 42;
    f.Load();
    EXPECT_EQ(f.targetid, 42);
    EXPECT_TRUE(lines.empty());
    f.targetid = -1;
    f.target = "Nobody";
    f.config = ParseJson(R"({"target": "Nobody"})");
    f.Load();
    EXPECT_EQ(f.targetid, -1);
    EXPECT_EQ(lines, (std::vector<std::string>{"CameraFollow : object \"Nobody\" not found"}));
    // Without it the update still runs the timer and the shake.
    f.shake = 1.0f;
    f.Update(DT);
    EXPECT_EQ(pad.LastMotors(), FakeGamepad::Motors(20000, 20000));
}

TEST_F(C_CameraFollowTest, SerializeWritesChangedKeysOnly)
{
    MakeShip();
    const Json::Value prototype = ParseJson(R"({"target": "Character", "easePos": 2.5})");
    camera = om->CreateObject("Character_Camera", "", "", "", "");
    om->AddComponent(camera, CT_CameraFollow, prototype, prototype);
    Follow().Load();

    const Json::Value all = Follow().Serialize(false);
    for (const char* key : {"target", "positionOffset1", "positionOffset2", "lookatOffset1", "lookatOffset2",
                            "easeRotation", "easeFactor", "easePos", "easeMultiplier", "changeTime", "targetid", "id"})
        EXPECT_TRUE(all.isMember(key)) << key;
    EXPECT_EQ(all.size(), 12u);
    EXPECT_EQ(all["positionOffset1"], ParseJson("[0.0, 220.0, -700.0]"));

    // The resolved target index differs from the default; a change below 1/10000 does not count.
    Follow().easeRotation = 1.00001f;
    Follow().lookatOffset2 = Vec3(0.0f, 1.0f, 0.0f);
    const Json::Value changed = Follow().Serialize(true);
    EXPECT_EQ(changed.getMemberNames(), (std::vector<std::string>{"lookatOffset2", "targetid"}));
    EXPECT_EQ(changed["targetid"].asInt(), ship);
}
