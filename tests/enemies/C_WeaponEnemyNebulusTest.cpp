/*
 * Each test drives the homing launcher by hand: it sets the launcher's and missiles' fields, calls
 * Launch or Update, and reads back the salvo, timer, records and target. Launch fills salvoTargets
 * and raises bHoming, which refuses further launches until Update has run the flight time down.
 * Missile records and bodies live on one instanced object, so a test reaches a missile through
 * that object's index and a record number. No engine loop runs between the calls, so what a test
 * places stays put until it steps the code.
 */
#include "combat/C_UnitVital.h"
#include "enemies/C_Cannon.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "physics/C_Collider.h"
#include "weapons/HomingFixture.h"

class C_WeaponEnemyNebulusTest : public HomingFixture
{
protected:
    // The base SetUp comes first because the lookups below need the loaded level.
    void SetUp() override
    {
        HomingFixture::SetUp();
        Cannon().awake = true;
        Place("Turret", Vec3(0.0f, 0.0f, 20000.0f));
        Place("Turret_Launcher", Vec3(0.0f, 0.0f, 20000.0f));
    }

    C_Cannon& Cannon() { return *Find<C_Cannon>("Turret"); }
    // Updates the launcher alone. Bodies are not integrated here, so a test that needs velocity to
    // build up from force must call Integrate itself.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) TurretLauncher().Update(FRAME);
    }
    int Missiles() { return TurretLauncher().missileObjects[0]; }
    std::vector<int> Targets() { return TurretLauncher().salvoTargets; }
};

TEST_F(C_WeaponEnemyNebulusTest, FindsTheShipAndTaggedObjectsInRangeUpToItsMissiles)
{
    // The turret stands at z 20000: the ship 20000 away, the ally about 20600.
    EXPECT_TRUE(TurretLauncher().Launch(-1));
    // The vector comparison also fixes the order: the ship comes before the tagged objects.
    EXPECT_EQ(Targets(), (std::vector<int>{Index(PLAYER_SHIP_OBJECT), Index("Ally_Unit")}));
    EXPECT_FALSE(TurretLauncher().Launch(-1)) << "a second launch during the salvo";
    EXPECT_EQ(Targets().size(), 2u);

    // More candidates than missile records: the salvo holds four.
    TurretLauncher().bHoming = false;
    TurretLauncher().salvoTargets.clear();
    // With the ship and the ally this makes up to six candidates for four records.
    for (const char* name : {"Target_Unit", "Target_Module", "Target_Static", "Rock"})
        Object(Index(name)).tag = "Allies";
    EXPECT_TRUE(TurretLauncher().Launch(-1));
    EXPECT_EQ(Targets().size(), 4u);
}

TEST_F(C_WeaponEnemyNebulusTest, NobodyInRangeLaunchesNothingButHoldsTheFlightTime)
{
    // From z 20000 to z -10000 is 30000, and a target at exactly that distance is out of range.
    // The ally at 60000 is 40000 away.
    Place(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, -10000.0f)); // Exactly maxDistance away
    Place("Ally_Unit", Vec3(0.0f, 0.0f, 60000.0f));
    EXPECT_FALSE(TurretLauncher().Launch(-1));
    EXPECT_TRUE(TurretLauncher().bHoming);
    Step(30);
    EXPECT_FALSE(TurretLauncher().Launch(-1)) << "within the flight time";
    // 30 + 32 frames are about 1.03 s, just past the flight time of 1 s.
    Step(32);
    EXPECT_FALSE(TurretLauncher().bHoming);
}

TEST_F(C_WeaponEnemyNebulusTest, StrikeDamagesBurstsAndRecordsTheContactUnderTheTargetsIndex)
{
    const int ship = Index(PLAYER_SHIP_OBJECT);
    ASSERT_TRUE(TurretLauncher().Launch(ship));
    InstanceTransform& missile = RecordOf(Missiles(), 0);
    // The origin is where the ship stands, so the next Update finds a strike.
    missile.position = Vec3();
    const Vec3 velocity(0.0f, 0.0f, -3.0f);
    BodyOf(Missiles(), 0).velocity = velocity;
    const float health = Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint;
    Step();
    EXPECT_FLOAT_EQ(Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint, health - 5.0f);
    const C_Collider& collider = *Get<C_Collider>(ship);
    // The contact is filed in the ship's collider under the ship's own index, not the missile
    // object's, and its vector carries the missile's velocity.
    ASSERT_EQ(collider.contacts.count(ship), 1u);
    EXPECT_EQ(collider.contacts.at(ship)[0].state, 0);
    EXPECT_FLOAT_EQ(collider.contacts.at(ship)[0].vector.z, -3.0f);
    EXPECT_TRUE(Get<C_TransformInstance>(Missiles())->IsInstanceFree(0));
    EXPECT_TRUE(Active(TurretLauncher().hitEffects[0][0]));
}

TEST_F(C_WeaponEnemyNebulusTest, TurretGlowsByItsStateBetweenSalvos)
{
    C_Mesh& mesh = *Find<C_Mesh>("Turret");
    TurretLauncher().flightTimer = -2.0f;
    Step();
    EXPECT_NEAR(mesh.emissive.x, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(mesh.emissive.y, 0.5f);
    Cannon().moduleState = MODULE_CONVERTED;
    Step();
    EXPECT_FLOAT_EQ(mesh.emissive.z, 1.0f); // missileLifetime 1 x the converted colour
    EXPECT_FLOAT_EQ(mesh.emissive.x, 0.3f);
    Cannon().moduleState = MODULE_NEUTRAL;
    // 7 is a marker: if it survives the Step, the glow was not written.
    mesh.emissive = Vec3(7.0f, 7.0f, 7.0f);
    TurretLauncher().flightTimer = -1.0f;
    Step();
    EXPECT_FLOAT_EQ(mesh.emissive.x, 7.0f);
}

TEST_F(C_WeaponEnemyNebulusTest, TimerRunsOnToItsFloorOnlyWhileTheTurretIsAwake)
{
    Step(300);
    EXPECT_FLOAT_EQ(TurretLauncher().flightTimer, -2.0f);
    Cannon().awake = false;
    Step();
    // Sleep resets the timer to 0 within one frame, even from the floor of -2.
    EXPECT_FLOAT_EQ(TurretLauncher().flightTimer, 0.0f);
}

TEST_F(C_WeaponEnemyNebulusTest, SlowedMissileSteersAndCountsAtItsTimeScale)
{
    ASSERT_TRUE(TurretLauncher().Launch(Index(PLAYER_SHIP_OBJECT)));
    RecordOf(Missiles(), 0).timeScale = 0.2f;
    Step();
    // 2000 / 60 x 0.2 is about 6.67, and the timer loses 0.0033 instead of 0.0167.
    EXPECT_NEAR(Length(BodyOf(Missiles(), 0).force), 2000.0f * FRAME * 0.2f, 1e-3f);
    EXPECT_NEAR(TurretLauncher().flightTimer, 1.0f - FRAME * 0.2f, 1e-5f);
    // The factor is back at 1 after one Update, so a lasting slowdown has to be set again before
    // each frame.
    EXPECT_FLOAT_EQ(RecordOf(Missiles(), 0).timeScale, 1.0f);
}

// The body multiplies the force by the frame's 1/60 s steps, so a missile closes as fast at ten
// frames a second as at sixty: a slow machine's missiles do not overshoot or knock the ship away.
TEST_F(C_WeaponEnemyNebulusTest, MissileSpeedDoesNotGrowWithTheFrameTime)
{
    std::vector<float> speeds;
    for (const float dt : {FRAME, 0.1f})
    {
        ASSERT_TRUE(TurretLauncher().Launch(Index(PLAYER_SHIP_OBJECT)));
        BodyOf(Missiles(), 0).velocity = Vec3();
        // 0.9 s stays inside the 1 s flight: about 54 short steps against 9 long ones.
        for (float t = 0.0f; t < 0.9f; t += dt)
        {
            // Update comes before Integrate, which turns the force it set into velocity.
            TurretLauncher().Update(dt);
            Get<C_RigidBodyInstance>(Missiles())->Integrate(dt);
        }
        speeds.push_back(Length(BodyOf(Missiles(), 0).velocity));
        TearDown(); // A fresh level for the next frame time
        // Also needed after the last pass, because the test framework calls TearDown once more at
        // the end.
        SetUp();
    }
    // A missile that never moved would make the ratio below meaningless.
    ASSERT_GT(speeds[0], 0.0f);
    EXPECT_NEAR(speeds[1] / speeds[0], 1.0f, 0.1f) << speeds[0] << " at 60 fps, " << speeds[1] << " at 10 fps";
}

TEST_F(C_WeaponEnemyNebulusTest, BurstsScaleFromThePrefabAndTwoTogglesStayAllied)
{
    C_Particle& burst = *Get<C_Particle>(TurretLauncher().hitEffects[0][0]);
    const int atStart = burst.spawnCount;
    TurretLauncher().Initialize(); // A respawned turret does not shrink its bursts again
    EXPECT_EQ(burst.spawnCount, atStart);
    TurretLauncher().ToggleAllyMode();
    const int allied = burst.spawnCount;
    const float offset = burst.maxVelocityStart;
    // The second toggle must change nothing: allied mode is not switched back, and the burst is
    // not scaled twice.
    TurretLauncher().ToggleAllyMode();
    EXPECT_TRUE(TurretLauncher().allyMode);
    EXPECT_EQ(burst.spawnCount, allied);
    EXPECT_FLOAT_EQ(burst.maxVelocityStart, offset);
    EXPECT_FLOAT_EQ(burst.scaleFactor, 3.0f);
    // Allied, the ship is no target by name.
    TurretLauncher().targettag = "Enemy";
    // 5000 from the turret, so the launch has a target and the loop below has something to check.
    Place("Target_Unit", Vec3(0.0f, 0.0f, 25000.0f));
    ASSERT_TRUE(TurretLauncher().Launch(-1));
    for (const int target : Targets()) EXPECT_NE(target, Index(PLAYER_SHIP_OBJECT));
}

TEST_F(C_WeaponEnemyNebulusTest, LauncherWithoutTurretSaysSoOnceAndStaysIdle)
{
    TurretLauncher().turretObject = Index("Ally_Unit");
    TurretLauncher().Initialize();
    TurretLauncher().Initialize();
    EXPECT_EQ(Lines("WeaponEnemyNebulus : \"Turret_Launcher\" has no turret (Cannon) first in its group, stays idle"),
              1);
    EXPECT_FALSE(TurretLauncher().Launch(-1));
    // Unlike a launch with nobody in range, this one does not start the flight time.
    EXPECT_FALSE(TurretLauncher().bHoming);
}

TEST_F(C_WeaponEnemyNebulusTest, LongFrameSweepsTheWholeMoveSoTheMissileCannotJumpPast)
{
    const int ship = Index(PLAYER_SHIP_OBJECT);
    ASSERT_TRUE(TurretLauncher().Launch(ship));
    // 600 units short, closing at 100 per step: a 0.1 s frame moves it 600, past the ship.
    RecordOf(Missiles(), 0).position = Vec3(0.0f, 0.0f, 600.0f);
    BodyOf(Missiles(), 0).velocity = Vec3(0.0f, 0.0f, -100.0f);
    const float health = Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint;
    // There is no Integrate call, so the hit has to come from Update sweeping ahead along the
    // velocity: six 1/60 s steps of 100.
    TurretLauncher().Update(0.1f);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint, health - 5.0f);
}
