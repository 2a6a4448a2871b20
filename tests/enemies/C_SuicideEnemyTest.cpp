#include <cmath>
#include <limits>

#include "EnemyFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_SuicideEnemy.h"
#include "graphics/C_Mesh.h"

class C_SuicideEnemyTest : public EnemyFixture
{
protected:
    void SetUp() override
    {
        EnemyFixture::SetUp();
        self = Index("Kamikaze");
        Camera().viewProjection = Mat4(); // Clip coordinates are the world's x and y
    }
    C_SuicideEnemy& K() { return *Get<C_SuicideEnemy>(self); }
    C_RigidBody& Body() { return *Get<C_RigidBody>(self); }
    Vec3 Colour() { return Get<C_Mesh>(self)->diffuse; }
    void Step(float dt = FRAME)
    {
        Body().force = Vec3();
        K().Update(dt);
    }
    // Woken and charging from the next update: the ship within pursueDistance.
    void StartCycle()
    {
        Place(self, Vec3(0.0f, 0.0f, 2000.0f));
        K().activated = true;
        Step();
        ASSERT_TRUE(K().pursuing);
    }
    int self = -1;
};

TEST_F(C_SuicideEnemyTest, ApproachKeepsItInFrontOfTheShipAndOnScreen)
{
    const float n = 2.0f; // normalforce
    struct Case
    {
        const char* where;
        Vec3 at;
        Vec3 force; // Its axes are the world's: forward +z, left (+X) +x
    } cases[] = {
        {"ahead, on screen", {0.5f, 0.0f, 6000.0f}, {0.0f, 0.0f, n}},
        {"off right", {5.0f, 0.0f, 6000.0f}, {-0.5f * n, 0.0f, n / 2.25f}},
        {"off left", {-5.0f, 0.0f, 6000.0f}, {0.5f * n, 0.0f, n / 2.25f}},
        {"behind the ship", {0.5f, 0.0f, -6000.0f}, {0.0f, 0.0f, 0.0f}},
        {"above the screen", {0.5f, 5.0f, 6000.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        Place(self, c.at);
        K().distanceToPlayer = 6000.0f;
        Body().force = Vec3();
        EXPECT_FALSE(K().Approach());
        ExpectVec3Near(Body().force, c.force);
        EXPECT_FALSE(K().pursuing);
    }
    // Exactly at pursueDistance no cycle starts; nearer it starts armed.
    K().distanceToPlayer = 3000.0f;
    EXPECT_FALSE(K().Approach());
    K().distanceToPlayer = 2999.0f;
    EXPECT_TRUE(K().Approach());
    EXPECT_TRUE(K().pursuing && K().armed);
}

TEST_F(C_SuicideEnemyTest, WakesStrictlyInsideItsDistanceAndStaysAwake)
{
    Place(self, Vec3(0.0f, 0.0f, 8000.0f)); // Exactly distancetoAwake
    Step();
    EXPECT_FALSE(K().activated);
    EXPECT_EQ(Get<C_Mesh>(self)->animationName, "Deactivate");
    Place(self, Vec3(0.0f, 0.0f, 7999.0f));
    Step();
    EXPECT_TRUE(K().activated);
    EXPECT_EQ(Get<C_Mesh>(self)->animationName, "Activate");
    Place(self, Vec3(0.0f, 0.0f, 90000.0f));
    Step();
    EXPECT_TRUE(K().activated);
}

TEST_F(C_SuicideEnemyTest, ChargeReddensThenDashesWithAShockWaveOnTheFirstDashOnly)
{
    StartCycle();
    const std::vector<int> shock = K().shockwaveObjects.at(0);
    ASSERT_FALSE(shock.empty());
    for (const int e : shock) EXPECT_FALSE(Active(e));
    // Charging: no thrust, red = dashTimer^2 / chargeTime (the cycle's first update charged too).
    Step();
    EXPECT_NEAR(Colour().x, 4.0f * FRAME * FRAME / 1.5f, 1e-6f);
    EXPECT_NEAR(Colour().y, 0.5f, 1e-6f);
    while (!(K().dashTimer > K().chargeTime)) Step();
    EXPECT_NEAR(Length(Body().force), 0.0f, 1e-6f);
    const Vec3 charged = Colour();
    Place(self, Vec3(7.0f, 0.0f, 2000.0f));
    Step(); // The first dash: the shock wave at the enemy, the dash thrust
    EXPECT_NEAR(Body().force.z, 3.5f, 1e-5f);
    for (const int e : shock)
    {
        EXPECT_TRUE(Active(e));
        EXPECT_FLOAT_EQ(Get<C_Transform>(e)->position.x, 7.0f);
    }
    ExpectVec3Near(Colour(), charged); // The dash keeps the charge colour
    for (const int e : shock) Object(e).active = false;
    int steps = 0;
    while (K().pursuing && steps++ < 1000) Step();
    ExpectVec3Near(Colour(), Vec3(1.0f, 1.0f, 1.0f));
    // The second cycle dashes without a shock wave.
    Step();
    ASSERT_TRUE(K().pursuing);
    while (!(K().dashTimer > K().chargeTime)) Step();
    Step();
    EXPECT_NEAR(Body().force.z, 3.5f, 1e-5f);
    for (const int e : shock) EXPECT_FALSE(Active(e));

    // A long charge stops reddening at 4.
    K().chargeTime = 5.0f;
    K().dashTimer = 4.9f;
    K().ChargeAndDash();
    EXPECT_FLOAT_EQ(Colour().x, 4.0f);
}

TEST_F(C_SuicideEnemyTest, ContactHurtsTheShipOncePerCycleAndAsteroidsWearIt)
{
    const int ship = Index("Character");
    C_UnitVital& shipHealth = *Get<C_UnitVital>(ship);
    C_Collider& own = *Get<C_Collider>(self);
    own.contacts[ship].push_back(ColliderContact());
    Place(self, Vec3(0.0f, 0.0f, 6000.0f));
    K().activated = true;
    Step(); // Touching but not armed
    EXPECT_FLOAT_EQ(shipHealth.healthPoint, 100.0f);
    StartCycle();
    Step(); // Armed at the last update: the first contact of the cycle hurts
    EXPECT_FLOAT_EQ(shipHealth.healthPoint, 95.0f);
    const auto& recorded = Get<C_Collider>(ship)->contacts;
    ASSERT_EQ(recorded.count(self), 1u);
    EXPECT_EQ(recorded.at(self).back().state, CONTACT_EXPLOSION);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FLOAT_EQ(shipHealth.healthPoint, 95.0f);
    int steps = 0;
    while (K().pursuing && steps++ < 1000) Step();
    Step(); // A new cycle arms it again
    Step();
    EXPECT_FLOAT_EQ(shipHealth.healthPoint, 90.0f);

    own.contacts.clear();
    own.contacts[Index("Rock")].push_back(ColliderContact());
    C_UnitVital& health = *Get<C_UnitVital>(self);
    const float before = health.healthPoint;
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_NEAR(health.healthPoint, before - 0.3f, 1e-4f);
}

TEST_F(C_SuicideEnemyTest, ItsVoiceIntervalComesFromTheSeededGeneratorAndRepeats)
{
    GameSrand(7);
    const int draw = GameRand();
    GameSrand(7);
    K().Initialize();
    EXPECT_FLOAT_EQ(K().voiceInterval, static_cast<float>(draw % 45 + 3));
    C_Sound& sound = *Get<C_Sound>(self);
    EXPECT_EQ(sound.audioName, "Suicide");
    sound.play = false;
    K().voiceTimer = K().voiceInterval; // Not yet: the timer must pass it
    K().ChargeAndDash();
    EXPECT_FALSE(sound.play);
    K().voiceTimer = K().voiceInterval + 0.01f;
    K().ChargeAndDash();
    EXPECT_TRUE(sound.play);
    EXPECT_TRUE(sound.diffVari);
    EXPECT_EQ(sound.numOfVari, 4);
    EXPECT_FALSE(sound.playedOnce);
    EXPECT_FLOAT_EQ(K().voiceTimer, 0.0f); // frameTime is 0 outside an update
}

TEST_F(C_SuicideEnemyTest, ALongFrameTurnsItOntoTheShipWithoutSwingingPast)
{
    Place(self, Vec3(3000.0f, 0.0f, 3000.0f)); // Facing +z, the ship off to its side
    C_Transform& t = *Get<C_Transform>(self);
    Step(0.5f);
    t.UpdateMatrix();
    Vec3 forward = t.axisZ;
    forward.Normalize();
    ExpectVec3Near(forward, Vec3(-1.0f, 0.0f, -1.0f) * (1.0f / std::sqrt(2.0f)), 1e-3f);

    // The ship exactly on the enemy: no direction, no NaN.
    Place(self, Vec3());
    Step(0.5f);
    t.UpdateMatrix();
    for (const float v : {t.quaternion.x, t.quaternion.y, t.quaternion.z, t.quaternion.w, t.model[0], t.model[12]})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(C_SuicideEnemyTest, ACopyRunsItsOwnTreeAndPausedOrTargetlessItDoesNothing)
{
    C_SuicideEnemy copy = K();
    Place(self, Vec3(0.0f, 0.0f, 100.0f));
    copy.Update(FRAME);
    EXPECT_TRUE(copy.activated);
    EXPECT_FALSE(K().activated);

    SetPaused(true);
    Step();
    EXPECT_FALSE(K().activated);
    SetPaused(false);
    K().targetName = "Nobody";
    Step();
    EXPECT_FALSE(K().activated);
    // While the ship is inactive it turns black at the start of each frame; a charge in the
    // same frame colours it again.
    K().targetName = "Character";
    Object(Index("Character")).active = false;
    Place(self, Vec3(0.0f, 0.0f, 90000.0f));
    Step();
    ExpectVec3Near(Colour(), Vec3());
    Place(self, Vec3(0.0f, 0.0f, 100.0f));
    Step();
    EXPECT_GT(Colour().y, 0.0f);
}

TEST_F(C_SuicideEnemyTest, BadSettingsKeepTheDefaultsWithALine)
{
    Json::Value config = ParseJson(R"({ "distancetoAwake" : "far", "pursueforce" : 6 })");
    config["damage"] = std::numeric_limits<double>::infinity(); // As 1e999 reads
    C_SuicideEnemy probe(self, 0, config, Json::Value());
    probe.Load();
    EXPECT_FLOAT_EQ(probe.distancetoAwake, 4000.0f);
    EXPECT_FLOAT_EQ(probe.damage, 5.0f);
    EXPECT_FLOAT_EQ(probe.pursueforce, 6.0f);
    EXPECT_TRUE(AnyLineHas("\"distancetoAwake\" is not"));
    EXPECT_TRUE(AnyLineHas("\"damage\" value inf is not finite"));
}
