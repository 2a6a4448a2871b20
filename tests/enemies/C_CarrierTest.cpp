/*
 * Checks a carrier that wakes near the ship, turns toward it and keeps its distance while its
 * group's spawners release stocked enemies in bursts. Step runs one update of the carrier alone,
 * so its pushes move nothing and distances change only through Place. Timings are counted in steps
 * of 0.25 s: five to a release, five releases to a burst, then a 10 s pause.
 */
#include <cmath>
#include <limits>

#include "EnemyFixture.h"
#include "combat/C_UnitVital.h"
#include "core/C_Destroy.h"
#include "core/MathHelpers.h"
#include "enemies/C_Carrier.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_SuicideEnemy.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"

class C_CarrierTest : public EnemyFixture
{
protected:
    void SetUp() override
    {
        EnemyFixture::SetUp();
        self = Index("Carrier");
    }
    C_Carrier& C() { return *Get<C_Carrier>(self); }
    C_Transform& T() { return *Get<C_Transform>(self); }
    // One update and the late rebuild of its matrix, as a frame does.
    void Step(float dt = 0.25f)
    {
        // No physics step uses the force up, so it is cleared for each update to start from zero.
        Get<C_RigidBody>(self)->force = Vec3();
        C().Update(dt);
        T().UpdateMatrix();
    }
    // At position, already facing the ship at the origin.
    void PlaceFacingShip(const Vec3& position)
    {
        Place(self, position);
        T().rotation = DirectionToEuler(Vec3() - position);
        T().UpdateMatrix();
    }
    // Stocked objects are named after their spawner with a counter: "E_Deployable" and 0 give
    // "CarrierSpawnerE_Deployable 0".
    int Stocked(const std::string& json, int i) { return Index("CarrierSpawner" + json + " " + std::to_string(i)); }
    int self = -1;
};

TEST_F(C_CarrierTest, CollectsOnlyItsExactSpawnerMembersAndKeepsThemOn)
{
    const std::vector<int>& members = Object(Index("Carrier_Group")).members;
    // Members 1 to 4 are the exact spawners; member 5 has a C_Spawner too but is left out, and its
    // alwaysActive stays false.
    ASSERT_EQ(C().spawnerObjects, std::vector<int>(members.begin() + 1, members.begin() + 5));
    for (const int s : C().spawnerObjects)
    {
        EXPECT_TRUE(Get<C_Spawner>(s)->alwaysActive);
        EXPECT_TRUE(Active(s));
    }
    EXPECT_FALSE(Get<C_Spawner>(members[5])->alwaysActive);
    EXPECT_EQ(Object(self).tag, "Enemydontsave");
    EXPECT_EQ(Get<C_Collider>(self)->weaponOwner, 0);

    // A carrier with no spawner member says so, and its bursts release nothing.
    const int lone = Object(Index("Lone_Group")).members.at(0);
    // The lone carrier is also named "Carrier", so it is reached through its group and not by
    // name.
    Get<C_Carrier>(lone)->Initialize();
    Get<C_Carrier>(lone)->PostInitialize();
    EXPECT_EQ(Lines("Carrier : \"Carrier\" has no \"CarrierSpawner\" member, it releases nothing"), 1);
    EXPECT_TRUE(Get<C_Carrier>(lone)->spawnerObjects.empty());
}

TEST_F(C_CarrierTest, SleepsUntilStrictlyInsideItsDistanceButTurnsMeanwhile)
{
    Place(self, Vec3(30000.0f, 0.0f, 0.0f)); // Exactly distancetoAwake, facing away (+z)
    Step();
    EXPECT_FALSE(C().awake_);
    EXPECT_EQ(Get<C_Mesh>(self)->animationName, "Idle");
    EXPECT_TRUE(T().useQuaternion);
    EXPECT_LT(T().axisZ.x, 0.0f); // Turning toward the ship at -x
    Place(self, Vec3(29999.0f, 0.0f, 0.0f));
    Step();
    EXPECT_TRUE(C().awake_);
    EXPECT_EQ(Get<C_Mesh>(self)->animationName, "Activate");

    // Closing in only beyond keep x 1.5.
    Get<C_RigidBody>(self)->force = Vec3();
    // The level's keep is 6000, so the limit is 9000: there it holds without a push, one unit
    // farther it returns false and pushes ahead.
    C().distanceToPlayer = 9000.0f;
    EXPECT_TRUE(C().KeepDistance());
    ExpectVec3Near(Get<C_RigidBody>(self)->force, Vec3());
    C().distanceToPlayer = 9001.0f;
    EXPECT_FALSE(C().KeepDistance());
    // The push runs along the transform's axis, which carries the carrier's scale.
    EXPECT_NEAR(Length(Get<C_RigidBody>(self)->force), 20.0f * Length(T().axisZ), 1e-2f);
}

TEST_F(C_CarrierTest, BurstsAreSpacedFreezeOutOfRangeAndCoolDownEvenPaused)
{
    Place(self, Vec3(0.0f, 0.0f, 15000.0f));
    C().awake_ = true;
    const int first = Stocked("E_CarrierKamikaze", 0);
    for (int i = 0; i < 4; ++i) Step(); // One interval first
    EXPECT_FALSE(Active(first));
    Step();
    EXPECT_TRUE(Active(first));
    EXPECT_TRUE(Active(Stocked("E_Deployable", 0))); // One from every spawner
    EXPECT_EQ(C().releaseCount, 1);
    // Out of shooting distance the timer stands still; back in range it goes on.
    for (int i = 0; i < 2; ++i) Step();
    Place(self, Vec3(0.0f, 0.0f, 25000.0f));
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(C().releaseCount, 1);
    // Two updates in range had counted 0.5 s, and the twenty at 25000 added nothing; three more
    // then bring the second release.
    EXPECT_FLOAT_EQ(C().releaseTimer, 0.5f);
    Place(self, Vec3(0.0f, 0.0f, 15000.0f));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(C().releaseCount, 2);
    // Three more releases at five updates each take the count from 2 to 5, which ends the burst
    // and puts the count back to 0.
    for (int i = 0; i < 15; ++i) Step();
    EXPECT_FALSE(C().releasing); // Five releases: the pause
    EXPECT_EQ(C().releaseCount, 0);
    SetPaused(true);
    for (int i = 0; i < 38; ++i) Step(); // The update that ended the burst counted the first 0.25 s
    EXPECT_FALSE(C().releasing);
    // The 39 updates so far make 9.75 s; this one reaches 10 and the next burst begins, paused or
    // not.
    Step();
    EXPECT_TRUE(C().releasing);
    EXPECT_FLOAT_EQ(C().cooldownTimer, 0.0f);
}

TEST_F(C_CarrierTest, ReleasedObjectsTakeItsHeadingAndWakeAndOneWithNothingToAimIsALine)
{
    PlaceFacingShip(Vec3(0.0f, 0.0f, 15000.0f));
    C().awake_ = true;
    for (int i = 0; i < 5; ++i) Step();
    const Vec3 heading = DirectionToEuler(T().axisZ);
    const int kamikaze = Stocked("E_CarrierKamikaze", 0);
    const int eaters = Stocked("E_EaterGroup", 0);
    const int eater = Object(eaters).members.at(1);
    struct Case
    {
        const char* what;
        int aimed;
        bool woken;
    } cases[] = {{"deployable kamikaze", kamikaze, true},
                 {"deployable", Stocked("E_Deployable", 0), false},
                 {"group's eater", eater, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Active(c.aimed));
        const C_Transform& t = *Get<C_Transform>(c.aimed);
        EXPECT_FALSE(t.useQuaternion);
        // Angles are compared modulo 360, so -179 and 181 count as the same heading.
        EXPECT_NEAR(std::remainder(t.rotation.x - heading.x, 360.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(std::remainder(t.rotation.y - heading.y, 360.0f), 0.0f, 1e-3f);
        const C_SuicideEnemy* k = Get<C_SuicideEnemy>(c.aimed);
        // Objects without a C_SuicideEnemy have nothing to wake, so woken is checked only where
        // one exists.
        if (k)
        {
            EXPECT_EQ(k->activated, c.woken);
        }
    }
    EXPECT_EQ(Lines("Carrier : \"Carrier\" released \"CarrierSpawnerE_Plain 0\" with no Deployable and no "
                    "\"Eater_CarrierRay\" member to aim"),
              1);
    // A spawner with nothing free releases nothing; the release still counts.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(C().releaseCount, 2);
}

TEST_F(C_CarrierTest, ItsBurstStaysOneAndAFifthOfTheLoadedSizeAfterManyRestarts)
{
    const std::vector<int>& burst = Get<C_Destroy>(self)->slotEmitters.at(0);
    ASSERT_FALSE(burst.empty());
    // Each restart must scale from the loaded 2 and not from the last result: ten compounding
    // restarts would reach 2 x 1.2^10, about 12.4.
    for (int i = 0; i < 10; ++i) C().Initialize();
    const C_Particle& p = *Get<C_Particle>(burst[0]);
    EXPECT_FLOAT_EQ(p.minVelocityStart, 2.0f * 1.2f);
    EXPECT_FLOAT_EQ(p.maxScaleStart.x, 2.0f * 1.2f);
    EXPECT_EQ(p.spawnCount, 4); // 4.8 truncated
    EXPECT_FLOAT_EQ(C().releaseTimer, 0.0f);
}

TEST_F(C_CarrierTest, ItsDeathTakesItsGroupButNotWhatItReleased)
{
    Place(self, Vec3(0.0f, 0.0f, 15000.0f));
    C().awake_ = true;
    for (int i = 0; i < 5; ++i) Step();
    const int released = Stocked("E_CarrierKamikaze", 0);
    ASSERT_TRUE(Active(released));
    Get<C_UnitVital>(self)->TakeDamage(1000.0f, Vec3());
    EXPECT_FALSE(Active(Index("Carrier_Group")));
    EXPECT_TRUE(Get<C_UnitVital>(self)->bDead);
    // Destruction may be only marked at this point, so either a pending or an inactive object
    // counts as gone.
    EXPECT_TRUE(Object(self).pendingDestroy || !Active(self));
    for (const int s : C().spawnerObjects) EXPECT_TRUE(Object(s).pendingDestroy || !Active(s));
    EXPECT_TRUE(Active(released));
}

TEST_F(C_CarrierTest, ACopyRunsItsOwnTreeAndBadNumbersKeepTheirDefaults)
{
    C_Carrier copy = C();
    Place(self, Vec3(0.0f, 0.0f, 100.0f));
    // Only the copy is updated, with the ship 100 away. If it shared tree nodes with the source,
    // the source would wake instead.
    copy.Update(FRAME);
    EXPECT_TRUE(copy.awake_);
    EXPECT_FALSE(C().awake_);

    Json::Value config = ParseJson(R"({ "shotdistance" : "near", "speedForce" : 3 })");
    config["keep"] = std::numeric_limits<double>::infinity(); // As 1e999 reads
    // Each key is judged alone: the infinite keep and the string shotdistance fall back to 5000
    // and 20000, while the whole number 3 is accepted for speedForce.
    C_Carrier probe(self, 0, config, Json::Value());
    probe.Load();
    EXPECT_FLOAT_EQ(probe.keep, 5000.0f);
    EXPECT_FLOAT_EQ(probe.shotdistance, 20000.0f);
    EXPECT_FLOAT_EQ(probe.speedForce, 3.0f);
    EXPECT_TRUE(AnyLineHas("\"keep\" value inf is not finite"));
    EXPECT_TRUE(AnyLineHas("\"shotdistance\" is not"));
}
