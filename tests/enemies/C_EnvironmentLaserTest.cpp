// The environment laser on the hazards fixture: the legs and their wrap, the double time
// scale, the beam and its supports, the damage per frame to enemies and then the ship with
// the ship's contact, no keys, InitOnSpawn as found, and bad keys.
#include <cmath>

#include "HazardFixture.h"
#include "enemies/C_EnvironmentLaser.h"
#include "graphics/C_Mesh.h"

namespace
{
class C_EnvironmentLaserTest : public HazardFixture
{
protected:
    C_EnvironmentLaser& Laser() { return Find<C_EnvironmentLaser>("Laser"); }
    C_Transform& Emitter() { return Find<C_Transform>("Laser"); }
    C_Transform& Beam() { return *Get<C_Transform>(Laser().beamObject); }
    C_RigidBody& BeamBody() { return *Get<C_RigidBody>(Laser().beamObject); }
    C_Transform& Support(int i) { return *Get<C_Transform>(Laser().supportObjects[static_cast<size_t>(i)]); }
    // The fixture's beam runs along x at y -100 (plus the legs' travel) and z 1004, from x 500 to -500.
    static constexpr float BEAM_Z = 1004.0f;
};
} // namespace

TEST_F(C_EnvironmentLaserTest, LoadMakesTwoGlowingSupportsAndPostInitializeTheRedBeamBesideTheEmitter)
{
    C_EnvironmentLaser& laser = Laser();
    ASSERT_EQ(laser.waypoints.size(), 2u);
    EXPECT_FLOAT_EQ(laser.waypoints[1].distance, 60.0f);
    ExpectVec3Near(laser.waypoints[1].moveDirection, Vec3(0.0f, -2.0f, 0.0f));
    for (const int support : laser.supportObjects)
    {
        EXPECT_EQ(Object(support).name, "LaserSupport");
        EXPECT_EQ(Object(support).tag, "dontsave");
        ExpectVec3Near(Get<C_Mesh>(support)->emissive, Vec3(1.0f, 1.0f, 1.0f));
        ExpectVec3Near(Get<C_Transform>(support)->scale, Vec3(100.0f, 100.0f, 100.0f));
    }
    EXPECT_EQ(Object(laser.beamObject).name, "Environment_Laser");
    EXPECT_EQ(Object(laser.beamObject).tag, "dontsave");
    EXPECT_EQ(Get<C_Mesh>(laser.beamObject)->mesh, "Cylinder.obj");
    ExpectVec3Near(Get<C_Mesh>(laser.beamObject)->emissive, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Get<C_Collider>(laser.beamObject)->weaponOwner, 3);
    // The beam box's x half size (4) along the emitter's turned x axis, which is world z.
    EXPECT_FLOAT_EQ(laser.beamOffset, 4.0f);
    ExpectVec3Near(Beam().position, Vec3(0.0f, -100.0f, BEAM_Z), 1e-3f);
    ExpectVec3Near(laser.segmentStart, Beam().position);
    ExpectVec3Near(Beam().scale, Vec3(2.0f, 3.0f, 500.0f));
}

TEST_F(C_EnvironmentLaserTest, TheBeamFollowsTheEmitterWithASupportAtEachEnd)
{
    Laser().LateUpdate(0.5f);
    // 30 up in the first half second; the turned z axis is world -x, the beam 2 x 500 long.
    ExpectVec3Near(Emitter().position, Vec3(0.0f, -70.0f, 1000.0f), 1e-3f);
    ExpectVec3Near(Beam().position, Vec3(0.0f, -70.0f, BEAM_Z), 1e-3f);
    ExpectVec3Near(Beam().rotation, Emitter().rotation);
    ExpectVec3Near(Support(0).position, Vec3(500.0f, -70.0f, BEAM_Z), 1e-2f);
    ExpectVec3Near(Support(1).position, Vec3(-500.0f, -70.0f, BEAM_Z), 1e-2f);
    ExpectVec3Near(Laser().displacement, Vec3(0.0f, 30.0f, 0.0f), 1e-4f);
}

TEST_F(C_EnvironmentLaserTest, LegsEndOnceTheBeamHasTravelledTheirDistanceAndWrapAround)
{
    struct Step
    {
        float y; // Emitter height after the frame
        int leg; // Current leg after the frame
    };
    // Leg 0: 90 up at 30 a frame; leg 1: 60 down at 60 a frame, after which leg 0 comes again.
    const Step steps[] = {{-70, 0}, {-40, 0}, {-10, 1}, {-70, 0}, {-40, 0}, {-10, 0}, {20, 1}};
    for (const Step& step : steps)
    {
        Laser().LateUpdate(0.5f);
        EXPECT_NEAR(Emitter().position.y, step.y, 1e-3f);
        EXPECT_EQ(Laser().currentWaypoint, step.leg) << "at y " << step.y;
    }
    ExpectVec3Near(Laser().segmentStart, Vec3(0.0f, 20.0f, BEAM_Z), 1e-3f);
}

TEST_F(C_EnvironmentLaserTest, TheStepTakesTheGlobalTimeScaleTwiceThroughTheSlowerOfItAndTheBeams)
{
    struct Case
    {
        float global;
        float beam;
        float step; // Height gained in a half-second frame at 60 a second
    };
    const Case cases[] = {{1.0f, 1.0f, 30.0f}, {0.5f, 1.0f, 7.5f}, {1.0f, 0.5f, 15.0f}, {0.5f, 0.25f, 3.75f}};
    for (const Case& c : cases)
    {
        SetTimeScale(c.global);
        BeamBody().timeScale = c.beam;
        const float before = Emitter().position.y;
        Laser().LateUpdate(0.5f);
        EXPECT_NEAR(Emitter().position.y - before, c.step, 1e-4f) << c.global << " " << c.beam;
    }
}

TEST_F(C_EnvironmentLaserTest, NothingMovesWhilePausedAndSpeedZeroFreezesTheEmitter)
{
    engine.app->paused = true;
    Laser().LateUpdate(0.5f);
    EXPECT_FLOAT_EQ(Emitter().position.y, -100.0f);
    engine.app->paused = false;
    Laser().Speed = 0.0f;
    Laser().LateUpdate(0.5f);
    EXPECT_FLOAT_EQ(Emitter().position.y, -100.0f);
    EXPECT_EQ(Laser().currentWaypoint, 0);
}

TEST_F(C_EnvironmentLaserTest, EnemiesAndTheShipOnTheBeamLoseDamageEachFrameAndOnlyTheShipGetsAContact)
{
    // Both sit across the beam's line, the ship 40 above it.
    MoveObject("Enemy", Vec3(200.0f, -100.0f, BEAM_Z));
    MoveObject("Character", Vec3(-200.0f, -60.0f, BEAM_Z));
    MoveObject("Rock", Vec3(0.0f, -100.0f, BEAM_Z));
    Laser().Speed = 0.0f;
    Laser().LateUpdate(0.5f);
    Laser().LateUpdate(0.001f); // Per frame, whatever the frame's length
    EXPECT_FLOAT_EQ(Health("Enemy"), 990.0f);
    EXPECT_FLOAT_EQ(Health("Character"), 990.0f);
    EXPECT_FLOAT_EQ(Health("Rock"), 1000.0f); // Tag 1 is neither
    EXPECT_TRUE(Find<C_Collider>("Enemy").contacts.empty());
    const int ship = Index("Character");
    const ContactMap& contacts = Find<C_Collider>("Character").contacts;
    ASSERT_EQ(contacts.size(), 1u);
    ASSERT_EQ(contacts.count(ship), 1u); // Under the ship's own index
    const ColliderContact& contact = contacts.at(ship)[0];
    EXPECT_EQ(contact.state, CONTACT_HIT);
    EXPECT_NEAR(Length(contact.vector), 1.0f, 1e-5f);
    EXPECT_GT(contact.vector.y, 0.5f); // Away from the beam, which runs below the ship
}

TEST_F(C_EnvironmentLaserTest, AShipRightOnTheBeamsLineIsPushedAlongTheEmittersXAxis)
{
    // With the beam 1 thick against a sphere of 50, the hit lies on the line where it meets
    // the sphere; the ship's centre lies on the line too.
    MoveObject("Character", Vec3(-200.0f, -100.0f, BEAM_Z));
    Laser().Speed = 0.0f;
    Laser().LateUpdate(0.5f);
    const ContactMap& contacts = Find<C_Collider>("Character").contacts;
    ASSERT_EQ(contacts.size(), 1u);
    const Vec3 push = contacts.begin()->second[0].vector;
    EXPECT_NEAR(Length(push), 1.0f, 1e-5f);
}

TEST_F(C_EnvironmentLaserTest, InactiveObjectsOnesWithoutABodyAndOnesOffTheBeamAreLeftAlone)
{
    MoveObject("Enemy", Vec3(200.0f, -100.0f, BEAM_Z));
    MoveObject("Character", Vec3(-200.0f, 400.0f, BEAM_Z)); // 500 above the beam
    Object(Index("Enemy")).active = false;
    Laser().Speed = 0.0f;
    Laser().LateUpdate(0.5f);
    EXPECT_FLOAT_EQ(Health("Enemy"), 1000.0f);
    EXPECT_FLOAT_EQ(Health("Character"), 1000.0f);
    Object(Index("Enemy")).active = true;
    Object(Index("Enemy")).componentSlots[CT_RigidBody] = -1;
    Laser().LateUpdate(0.5f);
    EXPECT_FLOAT_EQ(Health("Enemy"), 1000.0f);
    EXPECT_TRUE(Find<C_Collider>("Character").contacts.empty());
}

TEST_F(C_EnvironmentLaserTest, WithoutKeysTheOnlyLegEndsEveryFrameAndTheEmitterStays)
{
    C_EnvironmentLaser& still = Spawn<C_EnvironmentLaser>("{}");
    ASSERT_EQ(still.waypoints.size(), 1u);
    const Vec3 at = Get<C_Transform>(still.owner)->position;
    for (int frame = 0; frame < 3; ++frame) still.LateUpdate(0.5f);
    EXPECT_EQ(still.currentWaypoint, 0);
    ExpectVec3Near(Get<C_Transform>(still.owner)->position, at);
    EXPECT_FLOAT_EQ(still.Damage, 5.0f);
    EXPECT_FLOAT_EQ(still.KnockBackMag, 50.0f);
}

TEST_F(C_EnvironmentLaserTest, MakingTheBeamLeavesInitOnSpawnAsItWasAndASecondStartKeepsTheBeam)
{
    for (const bool before : {false, true})
    {
        levels->InitOnSpawn = before;
        const int object = levels->InstantiatePrefab("Hazards_Laser.json", "Later_Laser", "dontsave", "");
        if (!before) levels->RunImmediateSteps(object);
        EXPECT_EQ(levels->InitOnSpawn, before);
        C_EnvironmentLaser& laser = *Get<C_EnvironmentLaser>(object);
        const int beam = laser.beamObject;
        ASSERT_NE(om->GetObject(beam), nullptr);
        EXPECT_EQ(Object(beam).name, "Environment_Laser");
        // Started again after a frame, when the beam's box has the emitter's size: the same
        // beam, the same offset.
        laser.LateUpdate(0.5f);
        Get<C_Collider>(beam)->UpdateShapes();
        const int objects = om->ObjectCount();
        laser.PostInitialize();
        EXPECT_EQ(laser.beamObject, beam);
        EXPECT_EQ(om->ObjectCount(), objects);
        EXPECT_FLOAT_EQ(laser.beamOffset, 4.0f);
    }
}

TEST_F(C_EnvironmentLaserTest, BadCountsAreBoundedWithALineAndWrongTypesKeepTheirDefaults)
{
    struct Case
    {
        const char* config;
        size_t legs;
        const char* line;
    };
    const Case cases[] = {
        {R"({ "WayPointNum": -3 })", 1, "EnvironmentLaser : \"Spawned\" WayPointNum -3 bounded to 0"},
        {R"({ "WayPointNum": 1000000 })", 256, "EnvironmentLaser : \"Spawned\" WayPointNum 1000000 bounded to 256"},
    };
    for (const Case& c : cases)
    {
        lines.clear();
        C_EnvironmentLaser& laser = Spawn<C_EnvironmentLaser>(c.config);
        EXPECT_EQ(laser.waypoints.size(), c.legs) << c.config;
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.config;
        laser.LateUpdate(0.5f);
        const Vec3 at = Get<C_Transform>(laser.owner)->position;
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << c.config;
    }
    // A missing distance is 0: that leg ends at once, and a wrong type keeps the default.
    lines.clear();
    C_EnvironmentLaser& laser = Spawn<C_EnvironmentLaser>(
        R"({ "Speed": "fast", "WayPointNum": 2, "Distance_0": 10, "MoveDirection_0": [ 0, 1, 0 ] })");
    EXPECT_FLOAT_EQ(laser.Speed, 0.0f);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(laser.waypoints[1].distance, 0.0f);
}
