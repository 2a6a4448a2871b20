// The hive boss on its own fixture level: the thresholds and spin from data, the wake-up by
// a kill task naming the boss or its root, the rise, the EMP blast, the alternating attacks
// and their speed-ups, the escort swarm, the clearing while dormant, restarts, missing gun
// slots and ship, and the lines for bad keys and missing prefabs.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "app/Application.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ShootingBoss.h"
#include "enemies/C_WeaponBossMachineGun.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "game/MissionManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"

namespace
{
// One frame at 60 per second, the step a test gets unless it passes its own.
constexpr float FRAME = 1.0f / 60.0f;
// The height at which PostInitialize is expected to leave a boss that is not awake.
constexpr float DORMANT_Y = -80171.0f;

// Level_Hive.json: the ship "Character" (body, collider, health) at (0, 50000, -10000), the
// group "Hive" (the boss "HiveBoss" with thresholds 0.8, 0.5 and 0.25, guns "2_Gun", "0_Gun"
// and "1_Gun", the rampage laser "Rig_Laser"), the props "Prop0" and "Prop1" ("Hive_Prop.json")
// and a voice that is no prop. Tasks: "Wait" (kills the ship), "ByBoss", "ByRoot", "Other".
class C_ShootingBossTest : public LevelFixture
{
protected:
    C_ShootingBossTest() : LevelFixture("hive") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        missions = engine.app->missionManager.get();
        LoadAndStart("Level_Hive.json");
        // "Wait" names the ship, so the boss stays dormant until a test picks another task. The
        // lines are cleared last, so that what the level load printed does not enter a test's
        // counts.
        SetTask("Wait");
        lines.clear();
    }

    void SetTask(const std::string& name)
    {
        // One past the last task stands for no match, so a misspelt name leaves an index outside
        // the list. With duplicate names the last one wins.
        missions->currentTask = static_cast<int>(missions->taskList.size());
        for (size_t i = 0; i < missions->taskList.size(); ++i)
        {
            if (missions->taskList[i]->name == name) missions->currentTask = static_cast<int>(i);
        }
    }

    C_ShootingBoss& Boss() { return *Find<C_ShootingBoss>("HiveBoss"); }
    C_Transform& BossAt() { return *Find<C_Transform>("HiveBoss"); }
    C_UnitVital& Vital() { return *Find<C_UnitVital>("HiveBoss"); }
    C_WeaponBossMachineGun& Gun(int slot) { return *Find<C_WeaponBossMachineGun>(std::to_string(slot) + "_Gun"); }
    C_EnemyFlock& Swarm() { return *om->GetComponentOf<C_EnemyFlock>(Boss().escortSwarm); }

    // As the passes run it: Update while the object is active, UpdateAlways always.
    void Frame(C_ShootingBoss& boss, float dt = FRAME)
    {
        // Activity is read before Update, so the frame that wakes the boss runs UpdateAlways alone
        // and its first Update comes a frame later. The wake-up has to sit in UpdateAlways,
        // because a dormant boss gets no Update.
        if (Active(boss.owner)) boss.Update(dt);
        boss.UpdateAlways(dt);
    }
    void Frame(float dt = FRAME) { Frame(Boss(), dt); }

    // Awake and risen, turned to the ship, the first blast over: the first laser period.
    void Fight()
    {
        SetTask("ByBoss");
        // The wake-up must run before the flags are written, since waking sets rising again.
        // Writing the three flags then skips the rise, the first turn and the first blast.
        Frame();
        Boss().rising = false;
        Boss().turned = true;
        Boss().empDone = true;
    }

    void MoveObject(const std::string& name, const Vec3& position)
    {
        C_Transform* transform = Find<C_Transform>(name);
        transform->position = position;
        // Writing the position alone leaves the matrix and the collision shapes at the old place,
        // so both are refreshed here, the matrix first. The named object must have a transform; a
        // collider is optional.
        transform->UpdateMatrix();
        if (C_Collider* collider = Find<C_Collider>(name)) collider->UpdateShapes();
    }

    void SetTimeScale(float scale) { engine.app->frameTimer->timeScale = scale; }
    // Writes the health directly as a share of the maximum, with no damage step between, so
    // negative fractions are possible too.
    void SetHealth(float fraction) { Vital().healthPoint = fraction * Vital().maxHP; }

    // A boss of its own, outside any group, loaded and started from config.
    C_ShootingBoss& MakeBoss(const std::string& config)
    {
        const int boss = om->CreateObject("Test_Boss", "", "", "", "");
        om->AddComponent(boss, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(boss, CT_ShootingBoss, ParseJson(config), Json::Value());
        C_ShootingBoss& made = *om->GetComponentOf<C_ShootingBoss>(boss);
        // The three start steps are called by hand in the order load, initialise, post-initialise,
        // because this object is made after the level has started.
        made.Load();
        made.Initialize();
        made.PostInitialize();
        return made;
    }

    MissionManager* missions = nullptr;
};
} // namespace

TEST_F(C_ShootingBossTest, ThresholdsAndSpinComeFromDataAndBadKeysAreBoundedWithALine)
{
    struct Case
    {
        const char* config;
        std::vector<float> thresholds;
        Vec3 spinRate;
        const char* line; // "" for none
    };
    // The full spin, which the cases divide by two to the power of the threshold count less one: 7
    // thresholds give 64, 8 give 128 and 9 give 256. A numeric "SpinSpeed" replaces it with a spin
    // about X alone.
    const Vec3 spin(100.0f, 500.0f, 100.0f);
    const std::vector<float> defaults = {1.0f, 0.95f, 0.7f, 0.65f, 0.3f, 0.2f, 0.0f};
    // The keys overwrite the defaults from index 1 on, and what is not overwritten stays. Counts
    // of 0 and 1 keep the 7 entries and each further point adds a zero at the end, so 3 points
    // give 9 entries: 1, the three keys, then 0.3, 0.2 and three zeros.
    const Case cases[] = {
        {"{}", defaults, spin / 64.0f, ""},
        {R"({ "TotalCriticalPoints": 3, "CriticalVitalPoints0": 0.8, "CriticalVitalPoints1": 0.5,
              "CriticalVitalPoints2": 0.25 })",
         {1.0f, 0.8f, 0.5f, 0.25f, 0.3f, 0.2f, 0.0f, 0.0f, 0.0f},
         spin / 256.0f,
         ""},
        {R"({ "TotalCriticalPoints": 1, "CriticalVitalPoints0": 0.9, "SpinSpeed": 500 })",
         {1.0f, 0.9f, 0.7f, 0.65f, 0.3f, 0.2f, 0.0f},
         Vec3(500.0f / 64.0f, 0.0f, 0.0f),
         ""},
        {R"({ "TotalCriticalPoints": 2, "CriticalVitalPoints0": 0.6 })",
         {1.0f, 0.6f, 0.7f, 0.65f, 0.3f, 0.2f, 0.0f, 0.0f},
         spin / 128.0f,
         ""},
        {R"({ "TotalCriticalPoints": -3 })", defaults, spin / 64.0f,
         "ShootingBoss : \"Test_Boss\" key \"TotalCriticalPoints\" value -3 bounded to 0"},
        {R"({ "TotalCriticalPoints": "many" })", defaults, spin / 64.0f,
         "JSON: \"TotalCriticalPoints\" is not an integer, default kept"},
        {R"({ "TotalCriticalPoints": 2, "CriticalVitalPoints1": "half" })",
         {1.0f, 0.95f, 0.7f, 0.65f, 0.3f, 0.2f, 0.0f, 0.0f},
         spin / 128.0f,
         "JSON: \"CriticalVitalPoints1\" is not a number, default kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        lines.clear();
        C_ShootingBoss& boss = MakeBoss(c.config);
        ASSERT_EQ(boss.thresholds.size(), c.thresholds.size());
        for (size_t i = 0; i < c.thresholds.size(); ++i) EXPECT_FLOAT_EQ(boss.thresholds[i], c.thresholds[i]) << i;
        ExpectVec3Near(boss.spinRate, c.spinRate);
        // An empty text asks for no particular line; it does not check that nothing was printed.
        if (*c.line)
        {
            EXPECT_EQ(Lines(c.line), 1) << testing::PrintToString(lines);
        }
    }
    lines.clear();
    C_ShootingBoss& huge = MakeBoss(R"({ "TotalCriticalPoints": 1000000000 })");
    // The count is cut to 64, and 64 points add 63 entries to the 7 defaults.
    EXPECT_EQ(huge.thresholds.size(), 7u + 63u);
    EXPECT_EQ(Lines("ShootingBoss : \"Test_Boss\" key \"TotalCriticalPoints\" value 1000000000 bounded to 64"), 1);
    // With 70 thresholds the same rule divides by 2 to the 69th, more than an integer shift can
    // hold but well within a float.
    EXPECT_TRUE(std::isfinite(huge.spinRate.y));
}

TEST_F(C_ShootingBossTest, AKillTaskNamingTheBossOrItsRootWakesItAndHidesTheProps)
{
    C_ShootingBoss& boss = Boss();
    for (const char* task : {"ByBoss", "ByRoot"})
    {
        SCOPED_TRACE(task);
        // Asleep again, the props back.
        boss.awake = false;
        // With awake cleared, PostInitialize puts the boss back to sleep, so the second task
        // starts from the same state as the first.
        boss.PostInitialize();
        om->GetObject(Index("Prop0"))->Activate();
        om->GetObject(Index("Prop1"))->Activate();
        EXPECT_FALSE(Active(boss.owner));
        EXPECT_FLOAT_EQ(BossAt().position.y, DORMANT_Y);
        EXPECT_TRUE(Find<C_Collider>("HiveBoss")->disabled);
        EXPECT_TRUE(Find<C_Mesh>("HiveBoss")->hidden);
        for (const char* other : {"Wait", "Other"})
        {
            // A kill task for another object must leave the boss asleep.
            SetTask(other);
            Frame(boss);
            EXPECT_FALSE(boss.awake) << other;
        }
        // PostInitialize has run more than once by now, so a list that was appended to instead of
        // rebuilt would hold the props twice.
        EXPECT_EQ(boss.hiveObjects, (std::vector<int>{Index("Prop0"), Index("Prop1")}));
        SetTask(task);
        Frame(boss);
        EXPECT_TRUE(boss.awake);
        EXPECT_TRUE(boss.rising);
        EXPECT_TRUE(Active(boss.owner));
        EXPECT_FALSE(Find<C_Collider>("HiveBoss")->disabled);
        EXPECT_FALSE(Find<C_Mesh>("HiveBoss")->hidden);
        EXPECT_EQ(Find<C_Mesh>("HiveBoss")->animationName, "Activate");
        EXPECT_FALSE(Active(Index("Prop0")));
        EXPECT_FALSE(Active(Index("Prop1")));
        EXPECT_TRUE(Active(Index("NotAProp")));
        EXPECT_EQ(Find<C_Sound>("HiveBoss")->audioName, "HiveBoss");
        EXPECT_TRUE(Find<C_Sound>("HiveBoss")->play);
    }
}

TEST_F(C_ShootingBossTest, TheRiseClimbsAndShrinksPerFrameToItsLimitsUntilActivateEnds)
{
    SetTask("ByBoss");
    Frame();
    // A start well above the limit of 3 leaves room for the two measured steps of 0.03.
    BossAt().scale = Vec3(4.0f, 4.0f, 4.0f);
    // Per frame, whatever the frame's length.
    for (const float dt : {FRAME, 0.5f})
    {
        // The second step is thirty times as long as the first, yet both must move the boss by the
        // same 1000 and 0.03.
        const Vec3 before = BossAt().position, scale = BossAt().scale;
        Frame(dt);
        EXPECT_FLOAT_EQ(BossAt().position.y, before.y + 1000.0f);
        EXPECT_NEAR(BossAt().scale.x, scale.x - 0.03f, 1e-5f);
    }
    // One more step from here would overshoot both limits, to 50500 and 2.98, so the results show
    // the clamping.
    BossAt().position.y = 49500.0f;
    BossAt().scale = Vec3(3.01f, 3.01f, 3.01f);
    Frame();
    EXPECT_FLOAT_EQ(BossAt().position.y, 50000.0f);
    ExpectVec3Near(BossAt().scale, Vec3(3.0f, 3.0f, 3.0f));
    // Reaching the limits does not end the rise; the end of the animation does.
    EXPECT_TRUE(Boss().rising);
    const Quat facing = BossAt().quaternion;
    // Set by hand, because these frames do not update the mesh and the animation would never
    // finish by itself.
    Find<C_Mesh>("HiveBoss")->animationFinished = true;
    Frame();
    EXPECT_FALSE(Boss().rising);
    EXPECT_TRUE(BossAt().quaternion == facing) << "the frame that ends the rise does not turn";
    Frame();
    EXPECT_FALSE(BossAt().quaternion == facing) << "then the boss turns to the ship";
}

TEST_F(C_ShootingBossTest, TheFirstTurnGrowsItsShareUntilItFacesTheShipThenStartsTheBlast)
{
    SetTask("ByBoss");
    Frame();
    Boss().rising = false;
    // The ship is moved to the side so that the boss has a real angle to turn through.
    MoveObject("Character", Vec3(10000.0f, 0.0f, 0.0f));
    int frames = 0;
    // The bound makes a boss that never finishes its turn fail the count below instead of hanging
    // the test. The share starts at 1/60 and its rate grows by 0.5 a frame, so after 118 frames it
    // is (1 + 59) / 60 = 1.
    while (!Boss().turned && frames < 1000)
    {
        Frame();
        ++frames;
    }
    // t = (1 + 0.5 k) / 60 reaches 1 at the 119th frame.
    EXPECT_EQ(frames, 119);
    EXPECT_TRUE(Boss().empActive);
    // The grown rate goes back to 1 once the turn is complete.
    EXPECT_FLOAT_EQ(Boss().turnRate, 1.0f);
    // Local Z is the boss's forward direction, so turning it by the quaternion gives where the
    // boss looks.
    Vec3 forward = QuatToMatrix(BossAt().quaternion).TransformDirection(Vec3(0.0f, 0.0f, 1.0f));
    Vec3 toShip = Vec3(10000.0f, 0.0f, 0.0f) - BossAt().position;
    ExpectVec3Near(forward.Normalize(), toShip.Normalize(), 1e-3f);
}

TEST_F(C_ShootingBossTest, TheBlastGrowsToItsCapOrUntilItThrowsTheShip)
{
    Fight();
    Boss().empDone = false;
    Boss().empActive = true;
    // Far outside the largest blast, so that growth ends at the cap and not at a hit.
    MoveObject("Character", Vec3(0.0f, 0.0f, 1.0e7f));
    int frames = 0;
    float largest = 0.0f;
    while (Boss().empActive && frames < 1000)
    {
        Frame();
        // The peak is kept while the blast runs, because the size is set back when it ends.
        largest = std::max(largest, Boss().empSize);
        ++frames;
    }
    EXPECT_EQ(frames, 45) << "about 45 frames at 60 frames per second";
    EXPECT_GT(largest, 700000.0f);
    EXPECT_TRUE(Boss().empDone);
    EXPECT_FLOAT_EQ(Boss().empGrowth, 1.0f);
    ExpectVec3Near(Find<C_Transform>("EMPBall")->scale, Vec3());
    // The ship was out of reach, so no force may have been added to it.
    ExpectVec3Near(Find<C_RigidBody>("Character")->force, Vec3());
    EXPECT_EQ(Find<C_Sound>("HiveBoss")->audioName, "HiveBossEMP");

    // A ship 6000 off is reached, thrown straight away from the boss, and the blast ends next frame.
    MoveObject("Character", BossAt().position + Vec3(0.0f, 0.0f, -6000.0f));
    // Setting empActive is enough to run a second blast, though empDone is still true from the
    // first.
    Boss().empActive = true;
    while (!Boss().empHit && Boss().empActive) Frame();
    ASSERT_TRUE(Boss().empHit);
    // The offset of 6000 along negative Z gives the direction (0, 0, -1), and the throw is 5000
    // along it. No physics step runs here, so the force is still on the body to be read.
    ExpectVec3Near(Find<C_RigidBody>("Character")->force, Vec3(0.0f, 0.0f, -5000.0f), 1e-2f);
    // The frame that hits leaves the blast active; the next one clears the hit, the size and the
    // activity together.
    Frame();
    EXPECT_FALSE(Boss().empActive);
    EXPECT_FALSE(Boss().empHit);
    EXPECT_FLOAT_EQ(Boss().empSize, 0.0f);
}

TEST_F(C_ShootingBossTest, AttacksAlternateAtEachCrossingOneAFrameAndEachBarrageIsFaster)
{
    Fight();
    C_ShootingBoss& boss = Boss();
    // The interval before the first barrage, which the steps below halve.
    for (int slot = 0; slot < 3; ++slot) EXPECT_FLOAT_EQ(Gun(slot).fireInterval, 0.1f);
    const Vec3 rate = boss.spinRate;
    // Thresholds 1, 0.8, 0.5, 0.25, 0.3, 0.2, 0, 0, 0: at 0.2 four crossings follow, one a frame,
    // the 0.3 after the 0.25 because it is already passed.
    SetHealth(0.2f);
    struct Step
    {
        int phaseIndex;
        int laserMode;
        float gunInterval;
        float spinFactor;
    };
    // Entering a barrage (laserMode 0) halves the gun interval and doubles the spin; entering a
    // laser period changes neither. phaseIndex is the next threshold to test: passing 0.8 at index
    // 1 moves it to 2. It stops at 5, because health equal to the 0.2 there is not below it.
    const Step steps[] = {
        {2, 0, 0.05f, 2.0f}, {3, 1, 0.05f, 2.0f}, {4, 0, 0.025f, 4.0f}, {5, 1, 0.025f, 4.0f}, {5, 1, 0.025f, 4.0f}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.phaseIndex);
        // Crossings start a blast, so the flag is cleared before each frame. What it holds after
        // the loop then comes from the last frame alone.
        boss.empActive = false;
        Frame();
        EXPECT_EQ(boss.phaseIndex, s.phaseIndex);
        EXPECT_EQ(boss.laserMode, s.laserMode);
        EXPECT_FLOAT_EQ(boss.gunInterval, s.gunInterval);
        ExpectVec3Near(boss.spinRate, rate * s.spinFactor);
        for (int slot = 0; slot < 3; ++slot) EXPECT_FLOAT_EQ(Gun(slot).fireInterval, s.gunInterval);
    }
    EXPECT_FALSE(boss.empActive) << "no crossing on the last frame, so no new blast";
    // Both flags are raised by hand so that their clearing on entry to the next laser period can
    // be seen.
    boss.laserFired = true;
    boss.swarmStarted = true;
    // Now below the 0.2 at index 5, so one more crossing leads into a barrage.
    SetHealth(0.1f);
    Frame();
    EXPECT_TRUE(boss.empActive);
    EXPECT_EQ(boss.laserMode, 0);
    SetHealth(-0.1f);
    boss.empActive = false;
    Frame();
    EXPECT_EQ(boss.laserMode, 1) << "the last threshold passes only below 0";
    EXPECT_FALSE(boss.laserFired);
    EXPECT_FALSE(boss.swarmStarted);
}

TEST_F(C_ShootingBossTest, TheBarrageFiresTheGunsAndRollsWhileTheLaserPeriodFiresBeamsAndTheSwarmLater)
{
    Fight();
    C_ShootingBoss& boss = Boss();
    SetTimeScale(0.5f);
    // Half a second at half speed is 0.25 s of scaled time.
    Frame(0.5f);
    C_WeaponRampageLaser& laser = *Find<C_WeaponRampageLaser>("Rig_Laser");
    EXPECT_TRUE(boss.laserFired);
    EXPECT_GT(laser.cooldown, 0.0f) << "the volley went";
    EXPECT_EQ(Find<C_Sound>("HiveBoss")->audioName, "HiveBossLaser");
    for (int i = 0; i < 6; ++i) Frame(0.5f);
    // Seven frames of 0.25 s make 1.75 s, just short of the 2 s at which the swarm starts; the
    // eighth reaches it.
    EXPECT_FLOAT_EQ(boss.laserTimer, 1.75f);
    EXPECT_FALSE(boss.swarmStarted);
    EXPECT_FALSE(Active(boss.escortSwarm));
    Frame(0.5f);
    EXPECT_TRUE(boss.swarmStarted) << "2 s of scaled time into the period";
    EXPECT_TRUE(Active(boss.escortSwarm));
    EXPECT_TRUE(Swarm().bSpawn);
    Vec3 forward = BossAt().axisZ;
    const float radius = Find<C_Collider>("HiveBoss")->shapes[0].Sphere()->radius;
    // The swarm appears in front of the boss, 8000 beyond the surface of its collision sphere.
    const Vec3 ahead = BossAt().position + forward.Normalize() * (radius + 8000.0f);
    ExpectVec3Near(Swarm().spawnPosition, ahead, 1.0f);

    // Below the first threshold of 0.8, so the next frame changes to the barrage.
    SetHealth(0.7f);
    Frame(0.5f);
    ASSERT_EQ(boss.laserMode, 0);
    // The crossing also started a blast. It is cleared so that the following frame shows the
    // barrage by itself.
    boss.empActive = false;
    const float angle = boss.spinAngle;
    Frame(0.5f);
    EXPECT_EQ(Find<C_Sound>("HiveBoss")->audioName, "HiveBossBall");
    // The two halves are the frame length and the time scale, so the roll advances by a quarter of
    // the Y rate and wraps at 360 degrees.
    EXPECT_NEAR(boss.spinAngle, std::fmod(angle + boss.spinRate.y * 0.5f * 0.5f, 360.0f), 1e-3f);
    for (int slot = 0; slot < 3; ++slot) EXPECT_GT(Gun(slot).cooldown, 0.0f) << slot << " fired";
    for (int slot = 0; slot < 3; ++slot)
    {
        const Quat q = Find<C_Transform>(std::to_string(slot) + "_Gun")->quaternion;
        EXPECT_TRUE(q == BossAt().quaternion) << "the parts turn with the boss";
    }
}

TEST_F(C_ShootingBossTest, MuzzleOffsetsDrawFromTheSeededGeneratorInTheirSlotsRanges)
{
    Fight();
    // Switches to the barrage without a crossing; at full health the first threshold of 0.8 is not
    // passed, so the mode stays.
    Boss().laserMode = 0;
    struct Range
    {
        float low;
        float high;
    };
    // The three slots share out the X axis without overlap: slot 0 covers the middle, slot 1 the
    // negative side and slot 2 the positive side.
    const Range across[] = {{-15000.0f, 15000.0f}, {-30000.0f, -15000.0f}, {15000.0f, 30000.0f}};
    std::vector<Vec3> first;
    for (int run = 0; run < 2; ++run)
    {
        // The first run has used up many draws, so the second must seed again for its first frame
        // to repeat the same offsets.
        GameSrand(11);
        for (int frame = 0; frame < 40; ++frame)
        {
            Frame();
            for (int slot = 0; slot < 3; ++slot)
            {
                // The guns hold still, so their X and Z axes are the world's.
                const Vec3 offset = Gun(slot).muzzleOffset;
                EXPECT_GE(offset.x, across[slot].low);
                EXPECT_LE(offset.x, across[slot].high);
                EXPECT_GE(offset.z, -15000.0f);
                EXPECT_LE(offset.z, 15000.0f);
                if (run == 0 && frame == 0) first.push_back(offset);
                if (run == 1 && frame == 0) ExpectVec3Near(offset, first[static_cast<size_t>(slot)]);
            }
        }
    }
}

TEST_F(C_ShootingBossTest, ALongFrameTurnsTheBossOntoTheShipNotPastIt)
{
    Fight();
    MoveObject("Character", Vec3(20000.0f, 0.0f, 0.0f));
    // Without a limit of 1 the share would carry the boss half as far again beyond the ship.
    Frame(0.75f); // A laser period's share is dt x 2 = 1.5
    const Quat onShip = QuatLookRotation(Vec3(20000.0f, 0.0f, 0.0f) - BossAt().position, Vec3(0.0f, 1.0f, 0.0f));
    const Quat q = BossAt().quaternion;
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. Dividing by the lengths allows for quaternions that are not exactly unit length; a
    // result of 1 means equal facing.
    const float dot = q.x * onShip.x + q.y * onShip.y + q.z * onShip.z + q.w * onShip.w;
    const float lengths =
        std::sqrt((q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) *
                  (onShip.x * onShip.x + onShip.y * onShip.y + onShip.z * onShip.z + onShip.w * onShip.w));
    EXPECT_NEAR(std::fabs(dot) / lengths, 1.0f, 1e-4f);
}

TEST_F(C_ShootingBossTest, WhileDormantOrDeadItsBallsBeamsAndSwarmAreClearedEveryFrame)
{
    C_ShootingBoss& boss = Boss();
    C_TransformInstance& balls = *om->GetComponentOf<C_TransformInstance>(Gun(0).projectileObject);
    C_EnemyFlock& swarm = Swarm();
    C_TransformInstance& members = *om->GetComponentOf<C_TransformInstance>(swarm.flockObject);
    // The second pass shows that the clearing repeats and is not done once on falling asleep.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        balls.ActivateInstance(0);
        members.ActivateInstance(1);
        // The first pass left this member's burst pending, so it is reset to let the second pass
        // prove the clearing anew.
        members.instances[1].pending = false;
        Frame();
        // Balls are switched off at once, while swarm members are sent through their burst.
        EXPECT_FALSE(balls.instances[0].active);
        EXPECT_TRUE(members.instances[1].pending) << "the member's burst started";
    }
    // Awake, nothing is cleared; dead (pending), it is again.
    Fight();
    balls.ActivateInstance(0);
    Frame();
    EXPECT_TRUE(balls.instances[0].active);
    // The object is still active and the boss still awake; the pending flag alone must count as
    // dead.
    om->GetObject(boss.owner)->pendingDestroy = true;
    Frame();
    EXPECT_FALSE(balls.instances[0].active);
}

TEST_F(C_ShootingBossTest, StartsAgainLeaveTheBossAsTheFirstStartDid)
{
    C_ShootingBoss& boss = Boss();
    C_Collider& collider = *Find<C_Collider>("HiveBoss");
    // Copied before the restarts, since the collider's own list is what they might change.
    const std::vector<int> versus = collider.versusGroup;
    EXPECT_EQ(collider.weaponOwner, 0);
    // Tags appended again at a start would show up here with a count above 1.
    for (const int tag : {1, 3, 2}) EXPECT_EQ(std::count(versus.begin(), versus.end(), tag), 1) << tag;
    const C_Destroy& burst = *Find<C_Destroy>("HiveBoss");
    ASSERT_FALSE(burst.slotEmitters.empty());
    const C_Particle* found = nullptr;
    for (const int emitter : burst.slotEmitters[0])
    {
        // The slot's emitter list may hold objects without a particle component, so the first one
        // that has it is taken.
        if (!found) found = om->GetComponentOf<C_Particle>(emitter);
    }
    ASSERT_NE(found, nullptr);
    const C_Particle& spark = *found;
    // These values are scaled at start. If a restart scaled the current values instead of the
    // loaded ones, they would drift further each time.
    const int sparks = spark.spawnCount;
    const Vec3 scale = spark.maxScaleStart;
    Fight();
    // A value no start would produce by itself, so that a reset of the fight state would show.
    boss.phaseIndex = 3;
    lines.clear();
    for (int i = 0; i < 2; ++i)
    {
        boss.Initialize();
        boss.PostInitialize();
    }
    EXPECT_EQ(collider.versusGroup, versus);
    EXPECT_EQ(spark.spawnCount, sparks);
    ExpectVec3Near(spark.maxScaleStart, scale);
    EXPECT_EQ(boss.rampageLasers, (std::vector<int>{Index("Rig_Laser")}));
    EXPECT_EQ(boss.hiveObjects.size(), 2u);
    EXPECT_EQ(boss.gunSlots, (std::array<int, 3>{Index("0_Gun"), Index("1_Gun"), Index("2_Gun")}));
    EXPECT_TRUE(boss.awake) << "the fight state is the constructor's alone";
    EXPECT_EQ(boss.phaseIndex, 3);
    EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
}

TEST_F(C_ShootingBossTest, MissingGunSlotsAreNamedOnceAndSkippedEverywhere)
{
    levels->InstantiatePrefab("Rig_OddGroup.json", "Odd", "dontsave", "");
    C_ShootingBoss& odd = *Find<C_ShootingBoss>("Odd_Boss");
    // The prefab is added to a running level, so its start calls are made here.
    odd.Initialize();
    odd.PostInitialize();
    // A missing gun is stored as -1 and the slot keeps its place, so "1_OddGun" stays in slot 1.
    EXPECT_EQ(odd.gunSlots, (std::array<int, 3>{-1, Index("1_OddGun"), -1}));
    EXPECT_EQ(Lines("ShootingBoss : \"Odd_Boss\" has no gun named 0..., that slot is skipped"), 1);
    EXPECT_EQ(Lines("ShootingBoss : \"Odd_Boss\" has no gun named 2..., that slot is skipped"), 1);
    EXPECT_TRUE(odd.rampageLasers.empty());
    const size_t before = lines.size();
    odd.PostInitialize();
    EXPECT_EQ(lines.size(), before);
    Frame(odd); // Dormant: the clearing skips the missing slots
    // The current task does not name this boss, so the fight state is set by hand instead of
    // through the wake-up.
    odd.awake = true;
    odd.turned = true;
    odd.empDone = true;
    om->GetObject(odd.owner)->active = true;
    Frame(odd); // A laser period without a rampage laser
    EXPECT_TRUE(odd.laserFired);
    Find<C_UnitVital>("Odd_Boss")->healthPoint = 10.0f; // Crosses into a barrage: no beams to cancel
    Frame(odd);
    ASSERT_EQ(odd.laserMode, 0);
    EXPECT_FLOAT_EQ(Find<C_WeaponBossMachineGun>("1_OddGun")->fireInterval, odd.gunInterval);
    odd.empActive = false;
    Frame(odd);
    EXPECT_GT(Find<C_WeaponBossMachineGun>("1_OddGun")->cooldown, 0.0f);
    EXPECT_FLOAT_EQ(Find<C_WeaponBossMachineGun>("7_OddGun")->cooldown, 0.0f) << "no slot 7";
}

TEST_F(C_ShootingBossTest, WithoutTheShipItNeitherTurnsNorThrowsAndSaysSoOnce)
{
    Fight();
    // Renaming hides the ship from a search by name but keeps its body, so the force on it can
    // still be checked.
    om->GetObject(Index("Character"))->name = "Elsewhere";
    const Quat facing = BossAt().quaternion;
    Boss().empActive = true;
    // Longer than the 45 or so frames a blast needs to reach its cap.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(BossAt().quaternion == facing);
    EXPECT_TRUE(Boss().empDone);
    ExpectVec3Near(Find<C_RigidBody>("Elsewhere")->force, Vec3());
    Boss().laserMode = 0;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(BossAt().quaternion == facing) << "the barrage does not aim either";
    // More than 60 frames looked for the ship, yet the line may appear once.
    EXPECT_EQ(Lines("ShootingBoss : object \"Character\" not found"), 1);
}

TEST_F(C_ShootingBossTest, MissingPrefabsAreNamedByTheLoaderAndTheFightGoesOn)
{
    // Points the loader at a folder without the two prefabs, after the level itself has loaded
    // from the usual one.
    levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/bosses/";
    C_ShootingBoss& boss = MakeBoss("{}");
    for (const char* prefab : {"EMPBall.json", "Boss_Flock.json"})
    {
        const std::string line = "Error | File : " + levels->assetRoot + "data/gameobjects/" + prefab + " not found";
        EXPECT_EQ(Lines(line), 1) << prefab << ": " << testing::PrintToString(lines);
    }
    boss.awake = true;
    boss.turned = true;
    boss.empActive = true;
    om->GetObject(boss.owner)->active = true;
    // 200 frames are about 3.3 s, enough for the 0.75 s blast and then the 2 s wait for the swarm.
    for (int i = 0; i < 200; ++i) Frame(boss);
    EXPECT_TRUE(boss.empDone);
    // The swarm's turn is marked as taken even though there is no swarm to start.
    EXPECT_TRUE(boss.swarmStarted);
}
