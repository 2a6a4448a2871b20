/*
 * Fires salvos from a launcher with a stock of five missiles, then follows one missile through
 * launch, turn, boost and death. Launcher and stock sit on the same object, and a stock position
 * is turned into an object index before a missile is reached. The second fixture builds on the
 * first: it fires one salvo during set-up and keeps missile 0 for its tests. Those tests write the
 * missile's timers directly and call its update themselves, so a phase can be entered without
 * waiting for the one before it.
 */
#include <cmath>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/MathHelpers.h"
#include "enemies/C_Missile.h"
#include "enemies/C_MissileSpawner.h"
#include "enemies/C_Spawner.h"
#include "physics/C_RigidBody.h"
#include "weapons/HomingFixture.h"

class C_MissileSpawnerTest : public HomingFixture
{
protected:
    C_MissileSpawner& Launcher() { return *Find<C_MissileSpawner>("VanSpawner"); }
    C_Spawner& Stock() { return *Find<C_Spawner>("VanSpawner"); }
    // The stock holds object indices, so the number passed here is a place in the salvo, not an
    // object.
    int Stocked(int i) { return Stock().spawnObjects[static_cast<size_t>(i)]; }
    C_Missile& Missile(int i) { return *Get<C_Missile>(Stocked(i)); }
};

TEST_F(C_MissileSpawnerTest, FindsTheExactVanguardAndConfiguresTheStock)
{
    EXPECT_EQ(Launcher().vanguardObject, Index("Vanguard")); // Not "Vanguard_Decoy", listed after it
    ASSERT_EQ(Stock().spawnObjects.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(Active(Stocked(i)));
        EXPECT_EQ(Object(Stocked(i)).name, "VanSpawnerHoming_Missile " + std::to_string(i));
        // The turn times are staggered by 0.2 s, from 2.0 for the first missile to 2.8 for the
        // fifth.
        EXPECT_NEAR(Missile(i).turnTime, 2.0f + 0.2f * static_cast<float>(i), 1e-5f);
        EXPECT_FLOAT_EQ(Missile(i).fuseTime, 5.0f);
        EXPECT_FLOAT_EQ(Missile(i).boostforce, 5.0f);
        EXPECT_FLOAT_EQ(Missile(i).damage, 1.0f);
        EXPECT_FLOAT_EQ(Missile(i).boostDecayDuration, 2.5f);
    }
}

TEST_F(C_MissileSpawnerTest, SalvoFansOutAroundTheVanguardsNoseAndCoolsDownInRawTime)
{
    ASSERT_TRUE(Launcher().Fire());
    EXPECT_FALSE(Launcher().Fire()) << "a second salvo in the same frame";
    for (int c = 0; c < 5; ++c)
    {
        ASSERT_TRUE(Active(Stocked(c)));
        // 90 degrees off the nose (+z), 72 degrees apart around it, starting along +x.
        const float a = static_cast<float>(c) * 72.0f * 3.1415927f / 180.0f;
        const Vec3 expected = DirectionToEuler(Vec3(std::cos(a), std::sin(a), 0.0f));
        const Vec3 got = Get<C_Transform>(Stocked(c))->rotation;
        EXPECT_NEAR(got.x, expected.x, 1e-2f) << c;
        // Yaw is compared modulo a full turn, so -90 and 270 count as the same heading.
        EXPECT_NEAR(std::remainder(got.y - expected.y, 360.0f), 0.0f, 1e-2f) << c;
        EXPECT_NEAR(Missile(c).turnLeft, 2.0f + 0.2f * static_cast<float>(c), 1e-5f);
        EXPECT_FLOAT_EQ(Missile(c).launchLeft, 0.25f);
    }
    // Paused and slowed, the cool-down still runs on the frame time.
    SetPaused(true);
    SetTimeScale(0.0f);
    // The cool-down lasts 120 frames: 119 must not be enough, and the last step is one percent
    // longer so that rounding in the sum cannot leave it just short.
    for (int i = 0; i < 119; ++i) Launcher().Update(FRAME);
    EXPECT_FALSE(Launcher().ready);
    Launcher().Update(FRAME * 1.01f);
    EXPECT_TRUE(Launcher().ready);
    // Nothing free in stock: still true, and cooling down.
    EXPECT_TRUE(Launcher().Fire());
    EXPECT_FALSE(Launcher().ready);
}

TEST_F(C_MissileSpawnerTest, ShortStockFiresWhatItHasAndNoMissileNumberNoSalvo)
{
    Object(Stocked(0)).active = true; // Still flying from an earlier salvo
    // Seven are asked for, five are stocked and one is flying, so four leave and the call still
    // succeeds.
    Launcher().missileNumber = 7;
    ASSERT_TRUE(Launcher().Fire());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(Active(Stocked(i)));
    // The first free missile leaves at the first angle of the ring.
    EXPECT_NEAR(std::remainder(Get<C_Transform>(Stocked(1))->rotation.y - DirectionToEuler(Vec3(1, 0, 0)).y, 360.0f),
                0.0f, 1e-3f);

    for (const int number : {0, -3})
    {
        // This launcher is built by hand and only loaded, so the vanguard is set directly. With a
        // vanguard present, the refusal can only come from the number.
        C_MissileSpawner probe(Index("VanSpawner"), 0, Json::Value(), Json::Value());
        probe.config["missileNumber"] = number;
        probe.Load();
        probe.vanguardObject = Index("Vanguard");
        EXPECT_FALSE(probe.Fire()) << number;
        EXPECT_EQ(
            Lines("MissileSpawner : \"VanSpawner\" missileNumber " + std::to_string(number) + " is below 1, no salvo"),
            1);
    }
}

class C_MissileTest : public C_MissileSpawnerTest
{
protected:
    void SetUp() override
    {
        C_MissileSpawnerTest::SetUp();
        // Every test below starts with missile 0 already released and in its launch phase.
        ASSERT_TRUE(Launcher().Fire());
        missile = Stocked(0);
    }
    C_Missile& M() { return *Get<C_Missile>(missile); }
    C_Transform& T() { return *Get<C_Transform>(missile); }
    C_RigidBody& Body() { return *Get<C_RigidBody>(missile); }
    void Step(float dt = FRAME)
    {
        // The force is cleared first, so what the body holds afterwards is the push of this one
        // update and not a sum over several.
        Body().force = Vec3();
        M().Update(dt);
    }
    int missile = -1;
};

TEST_F(C_MissileTest, ExactlyOnePhaseActsPerUpdate)
{
    // Three different strengths identify the phase by length alone: 4 for the launch, 3 for the
    // turn, 5 for the boost. Two phases acting together would give another length.
    M().turnForce = 3.0f;
    T().axisZ = Vec3(0.0f, 0.0f, 1.0f);
    Step(); // Launching: the push along its nose
    EXPECT_FALSE(T().useQuaternion);
    EXPECT_NEAR(Length(Body().force), 4.0f, 1e-4f);
    M().launchLeft = 0.0f;
    Step(); // Turning onto the ship with turnForce
    EXPECT_TRUE(T().useQuaternion);
    EXPECT_NEAR(Length(Body().force), 3.0f, 1e-4f);
    M().turnLeft = 0.0f;
    Step(); // Boosting
    EXPECT_NEAR(Length(Body().force), 5.0f, 1e-4f);
}

TEST_F(C_MissileTest, BoostCorrectionFadesAndTheFuseRunsInItsOwnTime)
{
    M().launchLeft = 0.0f;
    M().turnLeft = 0.0f;
    M().fuseLeft = 100.0f;
    // Half of the 2.5 s decay has passed after 5 x 0.25 s, and the fade goes with the square: 0.5
    // x 0.5 = 0.25 is gone. The next five steps complete the decay and leave 0.
    for (int i = 0; i < 5; ++i) Step(0.25f);
    EXPECT_NEAR(M().boostCorrection, 15.0f, 1e-4f); // 20 x (1 - 0.25) after 1.25 s
    for (int i = 0; i < 5; ++i) Step(0.25f);
    EXPECT_FLOAT_EQ(M().boostCorrection, 0.0f);

    M().fuseLeft = 1.0f;
    // A step of 1 s at scale 0.2 burns 0.2 s of the fuse. The update then puts the scale back to
    // 1, so the second step burns a full second, more than the 0.8 left, and the missile dies.
    T().timeScale = 0.2f;
    Step(1.0f);
    EXPECT_NEAR(M().fuseLeft, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(T().timeScale, 1.0f);
    EXPECT_FALSE(Get<C_UnitVital>(missile)->bDead);
    Step(1.0f);
    EXPECT_TRUE(Get<C_UnitVital>(missile)->bDead);
}

TEST_F(C_MissileTest, ContactsWithTheShipHurtItButEnemiesAreIgnored)
{
    C_Collider& own = *Get<C_Collider>(missile);
    own.contacts[Index("Target_Unit")].push_back({});
    Step();
    EXPECT_FALSE(Get<C_UnitVital>(missile)->bDead);
    // Without this the enemy contact would still be there when the ship's is tested.
    own.contacts.clear();
    const float health = Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint;
    own.contacts[Index(PLAYER_SHIP_OBJECT)].push_back({});
    Step();
    EXPECT_FLOAT_EQ(Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint, health - 1.0f);
    EXPECT_TRUE(Get<C_UnitVital>(missile)->bDead);
}

TEST_F(C_MissileTest, SuicideSoundClockAndAMissingTarget)
{
    C_Sound& sound = *Get<C_Sound>(missile);
    // With no delay, each update after the first must start the sound again.
    M().soundDelay = 0.0f;
    M().soundClock = 0.0f;
    sound.diffVari = true; // As its last death left it
    Step();
    EXPECT_FALSE(sound.play) << "the first update only starts the clock";
    for (int i = 0; i < 3; ++i)
    {
        sound.play = false;
        Step();
        EXPECT_TRUE(sound.play);
        EXPECT_EQ(sound.audioName, "Suicide");
        EXPECT_FALSE(sound.diffVari);
    }
    M().target = "Nowhere";
    sound.play = false;
    T().timeScale = 0.5f;
    // Two updates without a target must still give one log line in total.
    Step();
    Step();
    EXPECT_FALSE(sound.play);
    EXPECT_FLOAT_EQ(T().timeScale, 0.5f); // Not put back without a target
    EXPECT_EQ(Lines("Missile : \"" + Object(missile).name + "\" target \"Nowhere\" not in the level"), 1);
}
