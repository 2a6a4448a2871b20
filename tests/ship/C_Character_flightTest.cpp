// The ship's flight with the whole engine built headless: a small ship made in code (its
// double, body, engine, a weapon, the camera, the thrusters, strafe jets and sound objects),
// input written straight into the input manager's tables and the frame time given by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ShipFixture.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "audio/C_Sound.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "physics/C_RigidBody.h"
#include "platform/PlatformTypes.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"

namespace
{
// The centre comes out at 960, 540. The ship reads the cursor as an offset from that point, so an
// untouched cursor means no turn.
constexpr int SCREEN_W = 1920;
constexpr int SCREEN_H = 1080;
constexpr int CX = SCREEN_W / 2;
constexpr int CY = SCREEN_H / 2;
constexpr float FRAME = 1.0f / 60.0f;

// Each test calls BuildShip itself, writes input and calls Step. Step runs the ship's update and a
// matrix rebuild instead of a whole engine frame, so what other components would do between
// frames, such as clearing forces or finishing an animation, is written by hand in the tests.
class C_Character_flightTest : public HeadlessObjectsTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the lines below reach through engine.app.
        HeadlessObjectsTest::SetUp();
        window = std::make_unique<Window>(nullptr);
        // With a null handle the size comes from these overrides. They must match SCREEN_W and
        // SCREEN_H, or CX and CY would no longer be the centre.
        window->screenWidthOverride = SCREEN_W;
        window->screenHeightOverride = SCREEN_H;
        // This must be a name other than MainMenu.json, under which the engine loop keeps sounding
        // with W up.
        engine.app->run.levelFile = "Level_FlightTest.json";
        input = engine.app->inputManager.get();
        input->screenCursorX = CX;
        input->screenCursorY = CY;
    }

    void TearDown() override
    {
        // Goes in the reverse order of SetUp, the window before the engine parts that the base
        // takes down.
        window.reset();
        HeadlessObjectsTest::TearDown();
    }

    // A fresh engine, for the cases of a table that each need their own ship.
    void Restart()
    {
        // The order matters: the objects go before the engine stops, and SetUp then builds on a
        // new one. The member indices are not reset, so BuildShip has to make its objects in the
        // same order each time for them to stay valid.
        TearDown();
        engine.Stop();
        SetUp();
    }

    int Make(const std::string& name, std::initializer_list<int> types)
    {
        // The returned index is the handle that the tests keep. Components are added in the order
        // of the list, with null JSON for both settings.
        const int object = om->CreateObject(name, "", "", "", "");
        for (const int type : types) om->AddComponent(object, type, Json::Value(), Json::Value());
        return object;
    }

    // The ship after its double, with its children, in control after the arrival.
    void BuildShip()
    {
        // Has to be made directly before the ship, because shadowObject is set to ship - 1 below.
        shadow = Make("Character_Shadow", {CT_Transform});
        ship = Make("Character", {CT_Transform, CT_RigidBody, CT_Collider, CT_Sound, CT_Character});
        camera = Make("Character_Camera", {CT_Transform, CT_CameraFollow});
        body = Make("Character_Model_Body_Birdo", {CT_Transform});
        engineModel = Make("Character_Model_Engine_Birdo", {CT_Transform, CT_Mesh, CT_Sound});
        weapon = Make("Character_WeaponMachineGun", {CT_Transform});
        for (const char* name :
             {"Character_Model_Thruster", "Character_Model_Thruster_S1", "Character_Model_Thruster_S2"})
            thrusters.push_back(Make(name, {CT_Transform, CT_Particle}));
        for (const char* name : {"Character_Model_Strafe_1", "Character_Model_Strafe_2"})
            jets.push_back(Make(name, {CT_Transform, CT_Mount, CT_Particle}));
        brake = Make("Character_EmitterBrake", {CT_Transform, CT_Particle});
        engineLoop = Make("CharacterEngineLoop", {CT_Sound});
        idleEngine = Make("IdleEngine", {CT_Sound});
        navRing = Make("Character_NavRing", {CT_Transform, CT_Mount});

        // The indices set here are the ones handed to the ship directly. The thrusters, jets,
        // brake emitter and sound objects are made above but not handed over.
        C_Character& c = Ship();
        c.cameraObject = camera;
        c.bodyModels = {body};
        c.engineModels = {engineModel};
        c.weaponObjects = {weapon};
        c.wheel.shownWeapon = 0;
        c.shadowObject = ship - 1;
        c.navRingObject = navRing;
        // Skips the arrival, during which a U-turn is refused, so that a test can fly from its
        // first Step.
        c.arrivalStarted = true;
        c.arrivalDone = true;
        c.controlEnabled = true;
        // The jets start switched off, so a jet found spawning later was lit by the ship's update.
        for (const int jet : jets) Emitter(jet).bSpawning = false;
        Engine().PlayAnimation("Idle", 1.0f, true, false);
        // Nose reads the matrix, and some tests call it before their first Step.
        ShipTransform().UpdateMatrix();
    }

    // These accessors look the component up on each call and dereference the result unchecked. The
    // indices are -1 until BuildShip has run, so it must come first.
    C_Character& Ship() { return *om->GetComponentOf<C_Character>(ship); }
    C_Transform& ShipTransform() { return *om->GetComponentOf<C_Transform>(ship); }
    C_RigidBody& Body() { return *om->GetComponentOf<C_RigidBody>(ship); }
    C_Sound& ShipSound() { return *om->GetComponentOf<C_Sound>(ship); }
    C_Mesh& Engine() { return *om->GetComponentOf<C_Mesh>(engineModel); }
    C_Particle& Emitter(int object) { return *om->GetComponentOf<C_Particle>(object); }
    C_CameraFollow& Camera() { return *om->GetComponentOf<C_CameraFollow>(camera); }

    // Step does not run the input manager's own update, so a key stays in the state written here
    // until the test changes it. A full tap is therefore spelled out: Press, Step, Hold, Step,
    // Release, Step, Lift.
    void Hold(int key) { input->keys[key] = KEY_HELD; }
    void Press(int key) { input->keys[key] = KEY_PRESSED; }
    void Release(int key) { input->keys[key] = KEY_RELEASED; }
    void Lift(int key) { input->keys[key] = KEY_UP; }

    // One ship update, with the matrices rebuilt after it as the transform's late update does.
    void Step(float dt = FRAME)
    {
        Ship().Update(dt);
        ShipTransform().UpdateMatrix();
    }

    // Taken from the matrix, not from the rotation field. After writing rotation directly, call
    // UpdateMatrix or this returns the old direction.
    Vec3 Nose() { return Vec3(ShipTransform().axisZ).Normalize(); }

    std::unique_ptr<Window> window;
    InputManager* input = nullptr;
    // -1 means not built yet.
    int shadow = -1, ship = -1, camera = -1, body = -1, engineModel = -1, weapon = -1;
    int brake = -1, engineLoop = -1, idleEngine = -1, navRing = -1;
    std::vector<int> thrusters, jets;
};
} // namespace

// [Thrust]

TEST_F(C_Character_flightTest, EachKeyPushesAlongItsAxisAndBoostMultipliesTheThrust)
{
    struct Case
    {
        int key;
        Vec3 direction; // Of the ship at rest: +X is its left
    };
    const Case cases[] = {{'W', {0, 0, 1}},  {'A', {1, 0, 0}}, {'S', {0, 0, -1}},
                          {'D', {-1, 0, 0}}, {'Q', {0, 1, 0}}, {'E', {0, -1, 0}}};
    BuildShip();
    for (const bool boost : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + (boost ? " with boost" : ""));
            // Forces add up on the body, and nothing in Step consumes them. Without this, each
            // case would also hold the thrust of the cases before it.
            Body().ClearForces();
            Hold(c.key);
            if (boost) Hold(VK_SPACE);
            Step();
            // At rest the ship's axes are the world's, so the table's directions apply unchanged.
            // The thrust is 8, and 8 * 1.8 = 14.4 with boost.
            ExpectVec3Near(Body().force, c.direction * (boost ? 8.0f * 1.8f : 8.0f), 1e-4f);
            Lift(c.key);
            Lift(VK_SPACE);
        }
    }
}

TEST_F(C_Character_flightTest, WithoutControlKeysPushNothingButWStillLightsTheThrusters)
{
    BuildShip();
    Ship().controlEnabled = false;
    Hold('W');
    Hold('D');
    // This offset would turn a ship under control, which makes the unchanged rotation below a real
    // check.
    input->screenCursorX = CX + 300;
    const Vec3 rotation = ShipTransform().rotation;
    Step();
    ExpectVec3Near(Body().force, Vec3());
    ExpectVec3Near(ShipTransform().rotation, rotation);
    for (const int t : thrusters)
    {
        EXPECT_TRUE(om->GetObject(t)->active);
        EXPECT_TRUE(Emitter(t).bSpawning);
        EXPECT_FLOAT_EQ(Emitter(t).maxDuration, 0.3f);
    }
}

TEST_F(C_Character_flightTest, ReleasedThrustersFadeEachUpdateUntilTheyStop)
{
    BuildShip();
    Hold('W');
    Step();
    Lift('W');
    Step();
    const C_Particle& first = Emitter(thrusters[0]);
    // One update takes a twentieth off, so 0.3 becomes 0.285. At that factor ten updates leave
    // about 0.18 and thirty about 0.064.
    EXPECT_NEAR(first.maxDuration, 0.3f * 0.95f, 1e-6f);
    for (int i = 0; i < 9; ++i) Step();
    EXPECT_TRUE(first.bSpawning); // The shortest life is still above 0.1 after ten updates
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_FALSE(first.bSpawning);
}

TEST_F(C_Character_flightTest, ThrustersPointAgainstTheNose)
{
    BuildShip();
    // Turned away from rest, so that a direction fixed to the world's -Z would fail the check.
    ShipTransform().rotation = Vec3(0, 90, 0);
    ShipTransform().UpdateMatrix();
    Step();
    ExpectVec3Near(Emitter(thrusters[1]).direction, -ShipTransform().axisZ, 1e-4f);
}

TEST_F(C_Character_flightTest, WKeepsTheEngineLoopAndFadesTheIdleEngine)
{
    BuildShip();
    C_Sound& loop = *om->GetComponentOf<C_Sound>(engineLoop);
    C_Sound& idle = *om->GetComponentOf<C_Sound>(idleEngine);
    // Cleared first, so that the true value below can only come from holding W.
    loop.play = false;
    Hold('W');
    Step();
    EXPECT_TRUE(loop.play);
    EXPECT_FALSE(idle.play);
    Lift('W');
    Step();
    EXPECT_FALSE(loop.play);
    EXPECT_TRUE(idle.play);
    // On the main menu the loop keeps sounding.
    engine.app->run.levelFile = "MainMenu.json";
    // W is still up here. In the flight level the step above stopped the loop in this same state,
    // so the level name alone makes the difference.
    loop.play = true;
    Step();
    EXPECT_TRUE(loop.play);
}

// [Mouse look]

TEST_F(C_Character_flightTest, CursorOffsetTurnsTheNoseByOffsetTimesRateTimesDt)
{
    struct Case
    {
        const char* what;
        int dx, dy;
        bool boost;
        float yaw, pitch; // Radians expected this frame
    };
    // 100 pixels at vertSpeed 20: 100 * 0.2 / 60 = 0.333 rad; a tenth while boosting.
    const float turn = 100.0f * 0.2f / 60.0f;
    const Case cases[] = {{"right", 100, 0, false, -turn, 0.0f},
                          {"left", -100, 0, false, turn, 0.0f},
                          {"below", 0, 100, false, 0.0f, turn},
                          {"right, boosting", 100, 0, true, -turn * 0.1f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The turn stays in the ship's rotation, so each case needs a ship that looks along +Z
        // again.
        Restart();
        BuildShip();
        input->screenCursorX = CX + c.dx;
        input->screenCursorY = CY + c.dy;
        if (c.boost) Hold(VK_SPACE);
        Step();
        // +X is the ship's left, so a negative yaw turns the nose to -X; a positive pitch
        // about +X lowers it.
        const Vec3 expected(std::sin(c.yaw) * std::cos(c.pitch), -std::sin(c.pitch),
                            std::cos(c.yaw) * std::cos(c.pitch));
        // For "right" the yaw of -0.333 gives a nose of about (-0.327, 0, 0.945).
        ExpectVec3Near(Nose(), expected, 1e-4f);
    }
}

TEST_F(C_Character_flightTest, PitchStopsShortOfStraightUp)
{
    BuildShip();
    float lastY = Nose().y;
    int frames = 0;
    for (; frames < 400; ++frames)
    {
        // Written again on every pass, because each update puts the cursor back at the centre.
        input->screenCursorY = CY - 20; // Above the centre: nose up, 0.067 rad a frame
        Step();
        // Exact equality is meant: at the limit the nose no longer moves at all. In steps of 0.067
        // rad, 21 of them reach 1.4 rad and a nose height of about 0.985, while a 22nd would give
        // about 0.995, above the 0.99 limit.
        if (Nose().y == lastY) break;
        lastY = Nose().y;
    }
    EXPECT_LT(frames, 400);
    EXPECT_LE(lastY, 0.99f + 1e-4f);
    EXPECT_GT(lastY, 0.95f);
}

TEST_F(C_Character_flightTest, TheCursorIsPutBackAtTheScreenCentre)
{
    BuildShip();
    input->screenCursorX = CX + 250;
    input->screenCursorY = CY - 40;
    // Recentring makes the next frame's offset count from zero. Otherwise one movement of the
    // mouse would go on turning the ship.
    Step();
    EXPECT_EQ(input->screenCursorX, CX);
    EXPECT_EQ(input->screenCursorY, CY);
}

// [Gamepad]

TEST_F(C_Character_flightTest, LeftStickBeyondTheDeadZoneGivesItsShareOfTheThrust)
{
    struct Case
    {
        float lx, ly, trigger;
        Vec3 force;
    };
    // Dead zone 0.5: 0.6 gives (0.6 - 0.5) / 0.5 = 0.2 of the thrust, a full stick all of it.
    const Case cases[] = {{0.0f, 0.6f, 0.0f, {0, 0, 8.0f * 0.2f}},   {0.0f, 0.4f, 0.0f, {0, 0, 0}},
                          {0.0f, -1.0f, 0.0f, {0, 0, -8.0f}},        {1.0f, 0.0f, 0.0f, {-8.0f, 0, 0}},
                          {-0.75f, 0.0f, 0.0f, {8.0f * 0.5f, 0, 0}}, {0.0f, 1.0f, 0.5f, {0, 0, 8.0f * 1.8f}}};
    BuildShip();
    input->padConnected = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lx << ", " << c.ly << ", trigger " << c.trigger);
        // The cases share one ship, so the force of the previous case has to go first.
        Body().ClearForces();
        input->leftStickX = c.lx;
        input->leftStickY = c.ly;
        input->leftTrigger = c.trigger;
        Step();
        ExpectVec3Near(Body().force, c.force, 1e-4f);
    }
}

TEST_F(C_Character_flightTest, ShouldersPushUpOrDownAndTheLeftWins)
{
    BuildShip();
    input->padConnected = true;
    input->padButtons[PAD_LEFT_SHOULDER] = KEY_HELD;
    input->padButtons[PAD_RIGHT_SHOULDER] = KEY_HELD;
    Step();
    // With both shoulders held the result is the full 8 upwards, not the two cancelling out to
    // zero.
    ExpectVec3Near(Body().force, Vec3(0, 8, 0), 1e-4f);
    Body().ClearForces();
    input->padButtons[PAD_LEFT_SHOULDER] = KEY_UP;
    Step();
    ExpectVec3Near(Body().force, Vec3(0, -8, 0), 1e-4f);
}

TEST_F(C_Character_flightTest, RightStickRatesStartAtTheFloorBuildUpAndStopAtTheCeiling)
{
    BuildShip();
    input->padConnected = true;
    input->rightStickX = 0.6f; // 0.1 beyond the dead zone: 0.4 per second
    input->rightStickY = -1.0f;
    Step();
    // One frame of build-up alone would be only 0.4 / 60 = 0.0067, so the value seen here is the
    // floor of 0.75.
    EXPECT_FLOAT_EQ(Ship().flight.padYawRate, 0.75f);
    EXPECT_FLOAT_EQ(Ship().flight.padPitchRate, -0.75f);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_NEAR(Ship().flight.padYawRate, 0.75f + 0.4f, 1e-3f);
    // A full stick is 0.5 beyond the dead zone and builds up 2 per second, so one more second
    // takes -0.75 to -2.75.
    EXPECT_NEAR(Ship().flight.padPitchRate, -0.75f - 2.0f * 60.0f / 60.0f, 1e-3f);
    for (int i = 0; i < 120; ++i) Step();
    // Two more seconds would reach -6.75 without the ceiling.
    EXPECT_FLOAT_EQ(Ship().flight.padPitchRate, -5.0f);
    input->rightStickX = 0.3f; // Inside the dead zone: the rate drops to 0 at once
    Step();
    EXPECT_EQ(Ship().flight.padYawRate, 0.0f);
}

TEST_F(C_Character_flightTest, RightStickTurnsTheNoseAtHalfWhileBoostingAndNotWithTheWheelOpen)
{
    BuildShip();
    input->padConnected = true;
    input->rightStickX = 1.0f;
    Step();
    const float normal = std::atan2(-Nose().x, Nose().z); // Turned right: towards -X
    ShipTransform().rotation = Vec3();
    ShipTransform().UpdateMatrix();
    // The rate builds up from frame to frame. Starting it from zero again gives the boosted frame
    // the same rate as the first one, so the two angles differ by the boost factor alone.
    Ship().flight.padYawRate = 0.0f;
    input->leftTrigger = 1.0f;
    Step();
    const float boosted = std::atan2(-Nose().x, Nose().z);
    EXPECT_GT(normal, 0.0f);
    EXPECT_NEAR(boosted, normal * 0.5f, 1e-4f);
    ShipTransform().rotation = Vec3();
    ShipTransform().UpdateMatrix();
    // The stick is still fully over and the rate is left as it was, so the open wheel is what
    // keeps the nose still.
    Ship().wheel.wheelOpen = true;
    Step();
    ExpectVec3Near(Nose(), Vec3(0, 0, 1), 1e-5f);
}

// [Speed limit and double]

TEST_F(C_Character_flightTest, SpeedAboveTheLimitIsCutToItInTheSameDirection)
{
    BuildShip();
    Ship().flight.maxSpeed = 100.0f;
    Body().velocity = Vec3(90.0f, 0.0f, 120.0f); // 150
    Step();
    // The length of 150 is cut to 100, so each part is multiplied by 2/3: 90 becomes 60 and 120
    // becomes 80.
    ExpectVec3Near(Body().velocity, Vec3(60.0f, 0.0f, 80.0f), 1e-3f);
    Body().velocity = Vec3(0.0f, 99.0f, 0.0f);
    Step();
    ExpectVec3Near(Body().velocity, Vec3(0.0f, 99.0f, 0.0f));
}

TEST_F(C_Character_flightTest, TheDoubleCopiesTheShipsPlaceEvenWithoutControl)
{
    BuildShip();
    Ship().controlEnabled = false;
    ShipTransform().position = Vec3(1, 2, 3);
    ShipTransform().rotation = Vec3(10, 20, 0);
    ShipTransform().scale = Vec3(2, 2, 2);
    Step();
    const C_Transform& copy = *om->GetComponentOf<C_Transform>(shadow);
    ExpectVec3Near(copy.position, Vec3(1, 2, 3));
    ExpectVec3Near(copy.rotation, Vec3(10, 20, 0));
    ExpectVec3Near(copy.scale, Vec3(2, 2, 2));
}

TEST_F(C_Character_flightTest, AShipWithNoObjectBeforeItCopiesNothing)
{
    // Made without BuildShip, whose ship has the double before it. Here the ship is object 0, so
    // shadowObject becomes -1 and the update must cope with that.
    const int first = Make("Character", {CT_Transform, CT_RigidBody, CT_Character});
    ASSERT_EQ(first, 0);
    om->GetComponentOf<C_Character>(first)->shadowObject = first - 1;
    om->GetComponentOf<C_Transform>(first)->position = Vec3(5, 0, 0);
    // Called directly because Step works on the ship member, which this test leaves at -1.
    om->GetComponentOf<C_Character>(first)->Update(FRAME);
    ExpectVec3Near(om->GetComponentOf<C_Transform>(first)->position, Vec3(5, 0, 0));
}

// [Scale and the developer chord]

TEST_F(C_Character_flightTest, ScaleReturnsTwoThirdsOfTheWayEachUpdateAndTheModelsFollow)
{
    BuildShip();
    ShipTransform().scale = Vec3(4, 4, 4);
    Step();
    // Two thirds of the way from 4 to 1 is 2. The models show the same 2, so they take the new
    // scale within the same update.
    ExpectVec3Near(ShipTransform().scale, Vec3(2, 2, 2), 1e-5f);
    ExpectVec3Near(om->GetComponentOf<C_Transform>(engineModel)->scale, Vec3(2, 2, 2), 1e-5f);
    ExpectVec3Near(om->GetComponentOf<C_Transform>(weapon)->scale, Vec3(2, 2, 2), 1e-5f);
}

TEST_F(C_Character_flightTest, CtrlShiftZJumpsAlongTheNoseOnlyUnderControl)
{
    BuildShip();
    ShipTransform().rotation = Vec3(0, 90, 0);
    ShipTransform().UpdateMatrix();
    const Vec3 nose = Nose();
    Hold(VK_CONTROL);
    Hold(VK_SHIFT);
    Press('Z');
    Step();
    // The tolerance is wider than elsewhere because neighbouring floats near 25000 are already
    // about 0.002 apart.
    ExpectVec3Near(ShipTransform().position, nose * 25000.0f, 1e-2f);
    for (const int model : {body, engineModel, weapon})
        EXPECT_FLOAT_EQ(om->GetComponentOf<C_Transform>(model)->shaderOffset, 10000.0f);

    Hold('Z'); // Held is not a new press
    Step();
    ExpectVec3Near(ShipTransform().position, nose * 25000.0f, 1e-2f);
    Ship().controlEnabled = false;
    Press('Z');
    Step();
    ExpectVec3Near(ShipTransform().position, nose * 25000.0f, 1e-2f);
}

// [U-turn]

TEST_F(C_Character_flightTest, UTurnTurnsHalfARoundInFortyUpdatesThenRestoresTheCamera)
{
    BuildShip();
    // Both values are written to known numbers before the turn, as these are what the camera must
    // return to afterwards.
    float* easePos = &Camera().easePos;
    float* easeRotation = &Camera().easeRotation;
    *easePos = 1.5f;
    *easeRotation = 1.0f;
    const Vec3 startNose = Nose();
    Press('R');
    Step();
    Lift('R');
    EXPECT_TRUE(Ship().flight.uTurning);
    EXPECT_FLOAT_EQ(*easePos, 8.0f);
    int turns = 0;
    while (Ship().flight.uTurning && turns < 100)
    {
        // Forty of these make ten seconds. A turn driven by time would end after a different
        // number of updates than at FRAME.
        Step(0.25f); // The turn counts updates, not seconds
        ++turns;
    }
    // The Step that saw the press is not in this count. Half a round in 40 updates is 4.5 degrees
    // an update on average.
    EXPECT_EQ(turns, 40);
    ExpectVec3Near(Nose(), -startNose, 1e-4f);
    // 8.0 back to 1.5 at 0.1 an update, 5.5 back to 1.0 at 0.05: the slower one takes 90,
    // the first of them in the turn's last update.
    int restoring = 0;
    for (; Ship().flight.uTurnRestoring && restoring < 200; ++restoring) Step();
    // The position needs 6.5 / 0.1 = 65 updates and the rotation 4.5 / 0.05 = 90, one of which is
    // already spent. The tolerance of one leaves room for rounding in the repeated float steps.
    EXPECT_NEAR(restoring, 89, 1);
    EXPECT_FLOAT_EQ(*easePos, 1.5f);
    EXPECT_FLOAT_EQ(*easeRotation, 1.0f);
}

TEST_F(C_Character_flightTest, NoUTurnBeforeTheArrivalIsDone)
{
    BuildShip();
    Ship().arrivalDone = false;
    // One Step takes only a sixtieth of a second off this, so the arrival cannot finish within the
    // test.
    Ship().flight.arrivalTimer = 3.0f; // Its countdown runs on
    Press('R');
    Step();
    EXPECT_FALSE(Ship().flight.uTurning);
}

// [Boost]

TEST_F(C_Character_flightTest, ABoostEndsWithBoostStopWhenShortAndFadesWhenLong)
{
    struct Case
    {
        float held;     // Seconds
        bool stopSound; // "BoostStop" requested
    };
    // The two lengths lie on either side of the limit between a short and a long boost.
    for (const Case c : {Case{1.0f, true}, Case{2.0f, false}})
    {
        SCOPED_TRACE(c.held);
        Restart();
        BuildShip();
        Press(VK_SPACE);
        Step();
        EXPECT_EQ(ShipSound().audioName, "Boost");
        EXPECT_TRUE(ShipSound().play);
        Hold(VK_SPACE);
        const int frames = static_cast<int>(std::lround(c.held / FRAME));
        // Starts at 1 because the Step with the press is the first of the frames, 60 for one
        // second and 120 for two.
        for (int i = 1; i < frames; ++i) Step();
        // The update of the press adds no time, so 60 updates count 59 frames, about 0.983
        // seconds.
        EXPECT_NEAR(Ship().flight.boostTime, c.held - FRAME, 1e-3f);
        ShipSound().play = false; // As the sound's own update leaves it once started
        Release(VK_SPACE);
        Step();
        Lift(VK_SPACE);
        Step();
        EXPECT_EQ(Ship().flight.boostTime, 0.0f);
        // After a long boost the name is still "Boost" and play stays false as set above, which
        // shows that no new sound was requested.
        EXPECT_EQ(ShipSound().audioName, c.stopSound ? "BoostStop" : "Boost");
        EXPECT_EQ(ShipSound().play, c.stopSound);
        EXPECT_FALSE(ShipSound().loop);
    }
}

TEST_F(C_Character_flightTest, BoostOpensTheEngineBrakesOnReleaseAndReturnsToIdle)
{
    BuildShip();
    Hold('W');
    Press(VK_SPACE);
    Step();
    EXPECT_EQ(Engine().animationName, "Boost_O");
    EXPECT_TRUE(Ship().flight.boosting);
    EXPECT_FLOAT_EQ(Camera().shake, 4.0f);
    // The burst on the press while W is held.
    EXPECT_TRUE(om->GetObject(brake)->active);
    EXPECT_NEAR(Emitter(brake).maxScaleEnd.x, 8.0f * 3000.0f / 17.6f, 1e-2f);

    Hold(VK_SPACE);
    // The mesh's own update does not run in Step, so the end of each animation is announced by
    // hand.
    Engine().animationFinished = true;
    Step();
    EXPECT_EQ(Engine().animationName, "Boost_O"); // Held: no new opening while the boost lasts
    Release(VK_SPACE);
    Step();
    EXPECT_EQ(Engine().animationName, "Brake");
    EXPECT_FALSE(Ship().flight.boosting);
    Lift(VK_SPACE);
    Engine().animationFinished = true;
    Step();
    EXPECT_EQ(Engine().animationName, "Idle");
    EXPECT_TRUE(Engine().animationLoop);

    // A second boost opens the engine again.
    Press(VK_SPACE);
    // The opening held back while the boost lasted must be allowed again once the key has been
    // released.
    Step();
    EXPECT_EQ(Engine().animationName, "Boost_O");
}

TEST_F(C_Character_flightTest, StrafeOpensTheJetsAndClosesThroughBoostCloseToIdle)
{
    struct Case
    {
        int key;
        const char *open, *close;
        float jetY, startSpeed;
    };
    for (const Case c : {Case{'Q', "StrafeUp_O", "StrafeUp_C", -60.0f, -12.0f},
                         Case{'E', "StrafeDown_O", "StrafeDown_C", 60.0f, 12.0f}})
    {
        SCOPED_TRACE(c.open);
        Restart();
        BuildShip();
        Hold(c.key);
        Step();
        EXPECT_EQ(Engine().animationName, c.open);
        // The jets wait for the opening animation to finish. Either a stopped emitter or an
        // inactive object counts as unlit.
        EXPECT_FALSE(Emitter(jets[0]).bSpawning && om->GetObject(jets[0])->active);
        Engine().animationFinished = true;
        Step();
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(om->GetObject(jets[static_cast<size_t>(i)])->active);
            EXPECT_TRUE(Emitter(jets[static_cast<size_t>(i)]).bSpawning);
            EXPECT_FLOAT_EQ(Emitter(jets[static_cast<size_t>(i)]).minVelocityStart, c.startSpeed);
            const Vec3 offset = om->GetComponentOf<C_Mount>(jets[static_cast<size_t>(i)])->positionOffset;
            // The jets sit 50 to each side. They are below the ship when it strafes up and above
            // it when it strafes down, with the start speed pointing away from the ship.
            ExpectVec3Near(offset, Vec3(i == 0 ? -50.0f : 50.0f, c.jetY, 0.0f));
        }
        Lift(c.key);
        Step();
        EXPECT_EQ(Engine().animationName, c.close);
        EXPECT_FALSE(Emitter(jets[0]).bSpawning);
        Engine().animationFinished = true;
        Step();
        // Closing takes two animations, the strafe's own and then "Boost_C", and each must finish
        // before the next one starts.
        EXPECT_EQ(Engine().animationName, "Boost_C");
        Engine().animationFinished = true;
        Step();
        EXPECT_EQ(Engine().animationName, "Idle");
    }
}

// [On the fixture level, whole frames]

namespace
{
// The fixture level loaded and started, with the arrival skipped: the ship has control and
// every component runs its passes each frame.
class C_Character_flightLevelTest : public ShipFixture
{
protected:
    void StartFlying()
    {
        LoadAndStart("Level_Ship.json");
        C_Character& ship = Ship();
        // Set after loading, so that these values replace whatever the level's start left in them.
        ship.arrivalStarted = true;
        ship.arrivalDone = true;
        ship.flight.arriving = false;
        ship.controlEnabled = true;
        input->inputLocked = false;
        input->screenCursorX = SCREEN_WIDTH / 2;
        input->screenCursorY = SCREEN_HEIGHT / 2;
    }

    // One frame of every pass, with W held and the cursor offset from the centre.
    void Frame(float dt, int dx, int dy)
    {
        // Input is written anew for each frame, since the ship's update recentres the cursor and a
        // whole frame may change the key states.
        input->keys['W'] = KEY_HELD;
        input->screenCursorX = SCREEN_WIDTH / 2 + dx;
        input->screenCursorY = SCREEN_HEIGHT / 2 + dy;
        om->Update(dt);
    }

    C_Transform& ShipTransform() { return *Get<C_Transform>(Index("Character")); }
};
} // namespace

TEST_F(C_Character_flightLevelTest, TheDoubleTakesTheShipsPlaceBeforeTheBodyMovesIt)
{
    StartFlying();
    const int shadow = Index("Character_Double");
    // The ship finds its double one index before its own, so the level has to keep the two objects
    // next to each other.
    ASSERT_EQ(shadow, Index("Character") - 1);
    for (int i = 0; i < 3; ++i) Frame(1.0f / 60.0f, 10, 0);
    // The copy runs in the ship's update, before the body's step of the same frame.
    const C_Transform& ship = ShipTransform();
    ExpectVec3Near(Get<C_Transform>(shadow)->position, ship.previousPosition);
    // Makes sure that the ship really moved in the last frame. If both positions were equal, the
    // check above would pass whichever came first.
    EXPECT_GT(Length(ship.position - ship.previousPosition), 1.0f);
}

TEST_F(C_Character_flightLevelTest, ABoostHeldAcrossALevelSwitchStillOpensTheEngineInTheNextLevel)
{
    StartFlying();
    input->keys[VK_SPACE] = KEY_HELD;
    Frame(1.0f / 60.0f, 0, 0);
    // The rest proves nothing unless the first level left the engine marked as opened.
    ASSERT_TRUE(Ship().flight.boostOpened);
    // The components are shut down while the level's objects still exist, and only then is the
    // level cleared.
    om->DeinitializeAll();
    engine.app->ClearLevel();
    StartFlying();
    // A new press in the second level must open the engine, whatever the boost of the first level
    // left behind.
    input->keys[VK_SPACE] = KEY_PRESSED;
    Frame(1.0f / 60.0f, 0, 0);
    EXPECT_EQ(Get<C_Mesh>(Ship().engineModels.at(0))->animationName, "Boost_O");
}
