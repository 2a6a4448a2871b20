// The proximity bomb on the hazards fixture: arming by the ship's centre (now, or after its
// next velocity step), what arming starts, the real-time "BeepTimer", the blast at the
// animation's end wherever the ship is, a bomb gone pending, and no ship at all.
#include "HazardFixture.h"
#include "audio/C_Sound.h"
#include "core/C_Destroy.h"
#include "enemies/C_EnvironmentBomb.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"

namespace
{
class C_EnvironmentBombTest : public HazardFixture
{
protected:
    static constexpr float FRAME = 1.0f / 60.0f;
    const Vec3 BOMB_AT{0.0f, 0.0f, -20000.0f};

    C_EnvironmentBomb& Bomb() { return Find<C_EnvironmentBomb>("Bomb"); }
    C_Mesh& BombMesh() { return Find<C_Mesh>("Bomb"); }
    C_Sound& BombSound() { return Find<C_Sound>("Bomb"); }
    C_Particle& BurstEmitter() { return *Get<C_Particle>(Find<C_Destroy>("Bomb").slotEmitters[0][0]); }
    // The ship that far in front of the bomb along z.
    void ShipAhead(float distance) { MoveObject("Character", BOMB_AT + Vec3(0.0f, 0.0f, distance)); }
    void ArmNow()
    {
        ShipAhead(500.0f);
        Bomb().Update(FRAME);
        ASSERT_TRUE(Bomb().armed);
    }
};
} // namespace

TEST_F(C_EnvironmentBombTest, ItArmsOnlyOnceTheShipsCentreIsInsideTheDetectionRadius)
{
    struct Case
    {
        float distance; // From the bomb to the ship's centre; the ship's sphere is 50 across
        bool armed;
    };
    const Case cases[] = {{999.0f, true}, {1000.0f, false}, {1040.0f, false}, {5000.0f, false}};
    for (const Case& c : cases)
    {
        Bomb().armed = false;
        ShipAhead(c.distance);
        Bomb().Update(FRAME);
        EXPECT_EQ(Bomb().armed, c.armed) << c.distance;
        EXPECT_FLOAT_EQ(Bomb().distanceToTarget, c.distance);
    }
}

TEST_F(C_EnvironmentBombTest, AShipClosingInArmsItOnTheFrameAfterItsVelocityStepBringsItInside)
{
    ShipAhead(1100.0f);
    Find<C_RigidBody>("Character").velocity = Vec3(0.0f, 0.0f, -200.0f);
    Bomb().Update(FRAME);
    EXPECT_FALSE(Bomb().armed);
    ShipAhead(900.0f); // The body's step
    Bomb().Update(FRAME);
    EXPECT_TRUE(Bomb().armed);
}

TEST_F(C_EnvironmentBombTest, ArmingPlaysActivateTintsAndDoublesTheBurstAndStartsTheBeep)
{
    const int sparks = BurstEmitter().spawnCount;
    ArmNow();
    EXPECT_EQ(BombMesh().animationName, "Activate");
    EXPECT_FLOAT_EQ(BombMesh().animationSpeed, 0.5f);
    EXPECT_FALSE(BombMesh().animationLoop);
    EXPECT_FALSE(BombMesh().animationReverse);
    EXPECT_TRUE(BombSound().play);
    EXPECT_EQ(BombSound().audioName, "BombBeep");
    ExpectVec3Near(BurstEmitter().minColorStart, Vec3(1.0f, 0.5f, 0.5f));
    ExpectVec3Near(BurstEmitter().maxColorStart, Vec3(1.0f, 0.7f, 0.1f));
    EXPECT_EQ(BurstEmitter().spawnCount, 2 * sparks);
    // Armed once: coming back does not start it again.
    BombMesh().animationName = "Other";
    Bomb().Update(FRAME);
    EXPECT_EQ(BombMesh().animationName, "Other");
}

TEST_F(C_EnvironmentBombTest, TheBeepTimerStartsAtZeroOnTheArmingFrameAndCountsRealSeconds)
{
    SetTimeScale(0.25f);
    ShipAhead(500.0f);
    Bomb().Update(0.1f);
    EXPECT_FLOAT_EQ(Bomb().beepTimer, 0.1f); // Fed 0, then counted
    Bomb().Update(0.2f);
    EXPECT_NEAR(Bomb().beepTimer, 0.3f, 1e-6f);
}

TEST_F(C_EnvironmentBombTest, AtTheAnimationsEndItBlowsWhereverTheShipIsThenStops)
{
    ArmNow();
    // The ship has fled far out of reach before the fuse ends.
    const Vec3 fled = BOMB_AT + Vec3(0.0f, 30000.0f, 0.0f);
    MoveObject("Character", fled);
    BombMesh().animationFinished = true;
    const float timer = Bomb().beepTimer;
    Bomb().Update(FRAME);
    EXPECT_FLOAT_EQ(Health("Character"), 950.0f);
    const ContactMap& contacts = Find<C_Collider>("Character").contacts;
    ASSERT_EQ(contacts.count(Bomb().owner), 1u);
    EXPECT_EQ(contacts.at(Bomb().owner)[0].state, CONTACT_EXPLOSION);
    ExpectVec3Near(contacts.at(Bomb().owner)[0].vector, fled - BOMB_AT, 1e-2f); // Not normalised
    EXPECT_EQ(BombSound().audioName, "Explosion");
    EXPECT_TRUE(BombSound().play);
    EXPECT_FALSE(BombSound().loop);
    EXPECT_FALSE(BombSound().playedOnce);
    EXPECT_TRUE(Object(Bomb().owner).pendingDestroy); // Its burst plays
    EXPECT_FLOAT_EQ(Bomb().beepTimer, timer);
    Bomb().Update(FRAME);
    EXPECT_FLOAT_EQ(Health("Character"), 950.0f);
}

TEST_F(C_EnvironmentBombTest, ABombGonePendingBeforeItsFuseEndsNeitherBeepsNorBlows)
{
    ArmNow();
    Object(Bomb().owner).Destroy();
    BombMesh().animationFinished = true;
    const float timer = Bomb().beepTimer;
    Bomb().Update(FRAME);
    EXPECT_FLOAT_EQ(Bomb().beepTimer, timer);
    EXPECT_FLOAT_EQ(Health("Character"), 1000.0f);
}

TEST_F(C_EnvironmentBombTest, WithoutAnObjectNamedCharacterItStaysIdle)
{
    ShipAhead(10.0f);
    Object(Index("Character")).name = "Elsewhere";
    Bomb().PostInitialize();
    EXPECT_EQ(Bomb().targetObject, -1);
    Bomb().Update(FRAME);
    EXPECT_FALSE(Bomb().armed);
}

TEST_F(C_EnvironmentBombTest, KeysOfTheWrongTypeKeepTheDefaultsWithALineEach)
{
    C_EnvironmentBomb& bomb = Spawn<C_EnvironmentBomb>(R"({ "Damage": [ 1 ], "DetectRadius": "far" })");
    EXPECT_FLOAT_EQ(bomb.Damage, 50.0f);
    EXPECT_FLOAT_EQ(bomb.DetectRadius, 10000.0f);
    EXPECT_EQ(lines.size(), 2u);
}
