#include <cmath>
#include <limits>

#include "RayFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Mount.h"
#include "enemies/C_Carrier.h"
#include "enemies/C_Deployable.h"
#include "graphics/C_Mesh.h"

namespace
{
// Rays stand on this line from the ship, a little off its axis: a heading straight down -z
// is the one the look rotation cannot build.
const Vec3 AHEAD = Vec3(0.2f, 0.0f, 1.0f).Normalize();
const Vec3 TO_SHIP = AHEAD * -1.0f;
const Vec3 SIDEWAYS{1.0f, 0.0f, 0.0f};
Vec3 At(float distance) { return AHEAD * distance; }
const Vec3 FAR_AWAY{-60000.0f, 0.0f, 0.0f};
} // namespace

class C_RayTest : public RayFixture
{
protected:
    // Already charged: the next in-range update starts a volley.
    void StartVolley()
    {
        R().chargeTimer = R().shotTime + 1.0f;
        Step();
        ASSERT_TRUE(R().firing);
    }
    float Force() { return Length(Get<C_RigidBody>(ray)->force); }
};

TEST_F(C_RayTest, WakesInsideItsDistanceOnlyWithAClearLineFromTheShip)
{
    struct Case
    {
        const char* what;
        Vec3 at;    // Where the ray stands
        Vec3 rock;  // Where the asteroid "Rock" stands
        Vec3 enemy; // Where another enemy (the deployable ray) stands
        bool awake; // Already woken, as a carrier does
        bool expect;
    } cases[] = {
        {"exactly at distancetoAwake", Vec3(0.0f, 0.0f, 15000.0f), FAR_AWAY, FAR_AWAY, false, false},
        {"just inside, the line starting in the ship's own sphere", At(14999.0f), FAR_AWAY, FAR_AWAY, false, true},
        {"an asteroid between", At(10000.0f), At(5000.0f), FAR_AWAY, false, false},
        {"an asteroid beside the line", At(10000.0f), Vec3(3000.0f, 0.0f, 5000.0f), FAR_AWAY, false, true},
        {"an enemy between", At(10000.0f), FAR_AWAY, At(5000.0f), false, true},
        {"woken from outside, far beyond", At(40000.0f), At(5000.0f), FAR_AWAY, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place("Rock", c.rock);
        Place("DeployRay", c.enemy);
        PlaceRay(c.at, SIDEWAYS, c.awake);
        Step();
        EXPECT_EQ(R().awake_, c.expect);
        // Asleep it neither turns nor pushes; awake it does both.
        EXPECT_EQ(T().useQuaternion, c.expect);
        EXPECT_EQ(Force() > 0.0f, c.expect);
    }

    // Hidden behind the asteroid it sleeps; it wakes in the first update the line is clear.
    Place("Rock", At(5000.0f));
    PlaceRay(At(10000.0f), SIDEWAYS, false);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_FALSE(R().awake_);
    Place("Rock", FAR_AWAY);
    engine.app->collisionManager->Update();
    Step();
    EXPECT_TRUE(R().awake_);
}

TEST_F(C_RayTest, ChargesFiveSecondsInRangeThenAsksForShotsEveryFifthOfASecond)
{
    PlaceRay(At(6000.0f), TO_SHIP, true);
    int frames = 0;
    while (!R().firing && frames < 400)
    {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * FRAME, 5.0f, 2.0f * FRAME);

    // Volley times of the updates that asked for a shot, and of those the shooter took.
    std::vector<float> attempts{R().volleyTimer};
    std::vector<float> shots;
    if (!S().ready) shots.push_back(R().volleyTimer);
    for (int i = 0; i < 400 && R().firing; ++i)
    {
        const float at = R().volleyTimer + FRAME;
        const float next = R().nextShotTime;
        const bool wasReady = S().ready;
        Step();
        if (R().firing)
        {
            EXPECT_FLOAT_EQ(Force(), 0.0f); // No push of its own during a volley
        }
        if (R().nextShotTime != next) attempts.push_back(at);
        if (wasReady && !S().ready) shots.push_back(at);
    }
    ASSERT_EQ(attempts.size(), 15u);
    for (size_t i = 0; i < attempts.size(); ++i) EXPECT_NEAR(attempts[i], 0.2f * i, 1.5f * FRAME) << i;
    // The shooter's half-second cool-down lets every third attempt through.
    ASSERT_EQ(shots.size(), 5u);
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], 0.6f * i, 1.5f * FRAME) << i;
    EXPECT_FALSE(R().firing);
    EXPECT_FLOAT_EQ(R().chargeTimer, 0.0f);
    EXPECT_FLOAT_EQ(R().volleyTimer, 0.0f);
    EXPECT_FLOAT_EQ(R().currentSteerForce, R().steerForce);
    Step();
    EXPECT_NEAR(Force(), 7.0f, 1e-4f);
}

TEST_F(C_RayTest, AVolleyFreezesWhileTheShipIsOffOrOutOfRangeAndGoesOnFromThere)
{
    PlaceRay(At(6000.0f), TO_SHIP, true);
    StartVolley();
    for (int i = 0; i < 10; ++i) Step();
    const float volley = R().volleyTimer;
    const float next = R().nextShotTime;

    SetShipActive(false);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_TRUE(R().firing);
    EXPECT_FLOAT_EQ(R().volleyTimer, volley);
    EXPECT_FLOAT_EQ(Force(), 0.0f);
    SetShipActive(true);

    Place(ray, At(25000.0f));
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FALSE(R().firing);
    EXPECT_FLOAT_EQ(R().volleyTimer, volley);
    EXPECT_FLOAT_EQ(R().nextShotTime, next);
    EXPECT_FLOAT_EQ(R().currentSteerForce, 0.0f);
    EXPECT_FLOAT_EQ(Force(), 0.0f); // Closing in, but not pushing

    Place(ray, At(6000.0f));
    Step();
    EXPECT_TRUE(R().firing);
    EXPECT_NEAR(R().volleyTimer, volley + FRAME, 1e-5f);
}

TEST_F(C_RayTest, ClosesInBeyondKeepBacksOffInsideHalfOfItAndWandersBetween)
{
    SetShipActive(false); // No aiming, so only the keeping and the wander turn it
    R().wanderDirection = AHEAD;
    struct Case
    {
        const char* what;
        Vec3 at;
        float steer; // Length of the steering collected: keep's and wander's shares
        bool toShip; // The heading turned toward the ship rather than the wander heading
    } cases[] = {{"beyond keep", At(9000.0f), 2.0f, true},
                 {"exactly at keep", Vec3(0.0f, 0.0f, 8000.0f), 2.0f, false},
                 {"between", At(6000.0f), 2.0f, false},
                 {"exactly at half of keep", Vec3(0.0f, 0.0f, 4000.0f), 2.0f, false},
                 {"inside half of keep", At(3000.0f), 4.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlaceRay(c.at, SIDEWAYS, true);
        Step(0.25f);
        EXPECT_NEAR(Length(R().steer), c.steer, 1e-4f);
        EXPECT_NEAR(Force(), 7.0f, 1e-4f);
        EXPECT_EQ(T().axisZ.z < 0.0f, c.toShip) << T().axisZ.z;
        EXPECT_GT(T().axisZ.x, 0.5f); // A small turn, not a jump
    }
    ExpectVec3Near(Get<C_Mesh>(ray)->emissive, Vec3(1.0f, 1.0f, 1.0f));
    SetShipActive(true);
    Step();
    ExpectVec3Near(Get<C_Mesh>(ray)->emissive, Vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(C_RayTest, ADeployingRayNeitherAimsNorChargesButStillSteers)
{
    const int deploying = Index("DeployRay");
    EXPECT_FLOAT_EQ(R(deploying).shotTime, 2.5f);
    C_Deployable& deploy = *Get<C_Deployable>(deploying);
    ASSERT_FALSE(deploy.deployed);
    PlaceRay(At(6000.0f), SIDEWAYS, true, deploying);
    C_Transform& gun = T(Index("DeployShooter"));
    gun.rotation = Vec3();
    for (int i = 0; i < 10; ++i) Step(FRAME, deploying);
    EXPECT_FLOAT_EQ(R(deploying).chargeTimer, 0.0f);
    ExpectVec3Near(gun.rotation, Vec3());
    EXPECT_NEAR(Length(Get<C_RigidBody>(deploying)->force), 7.0f, 1e-4f);

    deploy.deployed = true;
    Step(FRAME, deploying);
    EXPECT_FLOAT_EQ(R(deploying).chargeTimer, FRAME);
    EXPECT_NEAR(gun.rotation.y, DirectionToEuler(T(deploying).axisZ).y, 1.0f); // The gun follows its heading
}

TEST_F(C_RayTest, AHalfSecondFrameSettlesItsAimOnTheShipWithoutSwingingPast)
{
    PlaceRay(At(6000.0f), SIDEWAYS, true);
    StartVolley();
    PlaceRay(At(6000.0f), SIDEWAYS, true);
    for (int i = 0; i < 2; ++i)
    {
        Step(0.5f); // 8 x 0.5 would be four turns' worth
        Vec3 forward = T().axisZ;
        ExpectVec3Near(forward.Normalize(), TO_SHIP, 1e-3f);
    }
}

TEST_F(C_RayTest, ItsCallRepeatsEverySeededIntervalOfAwakeTime)
{
    GameSrand(5);
    R().Initialize();
    const float interval = R().soundInterval;
    EXPECT_EQ(interval, std::floor(interval));
    EXPECT_GE(interval, 3.0f);
    EXPECT_LE(interval, 47.0f);
    GameSrand(5);
    R().Initialize();
    EXPECT_FLOAT_EQ(R().soundInterval, interval);

    C_Sound& sound = *Get<C_Sound>(ray);
    EXPECT_EQ(sound.audioName, "Ray");
    R().soundInterval = 3.0f;
    R().soundTimer = 0.0f;
    sound.play = false;
    PlaceRay(At(30000.0f), TO_SHIP, false);
    for (int i = 0; i < 20; ++i) Step(0.25f); // Asleep: no call
    EXPECT_FALSE(sound.play);
    R().awake_ = true;
    int first = -1;
    for (int i = 0; i < 30 && first < 0; ++i)
    {
        sound.playedOnce = true;
        Step(0.25f);
        if (sound.play) first = i;
    }
    EXPECT_EQ(first, 13); // The first update whose timer, 3.25 s, exceeds 3
    EXPECT_FALSE(sound.playedOnce);
    EXPECT_FLOAT_EQ(R().soundTimer, 0.25f);
}

TEST_F(C_RayTest, EachTouchingAsteroidWearsItEveryUpdate)
{
    PlaceRay(At(6000.0f), TO_SHIP, true);
    C_Collider& collider = *Get<C_Collider>(ray);
    collider.AddContact(Index("Rock"), Vec3(), 0);
    collider.AddContact(Index("Rock2"), Vec3(), 0);
    collider.AddContact(Index("DeployRay"), Vec3(), 0); // Not an asteroid
    Step();
    EXPECT_NEAR(Get<C_UnitVital>(ray)->healthPoint, 9.8f, 1e-4f);
    Step();
    EXPECT_NEAR(Get<C_UnitVital>(ray)->healthPoint, 9.6f, 1e-4f);
}

TEST_F(C_RayTest, ItsShooterIsMountedOnItAndAGroupWithoutOneIsALineAndNeverFires)
{
    ASSERT_EQ(R().shooterObject, shooter);
    const C_Mount& mount = *Get<C_Mount>(shooter);
    EXPECT_EQ(mount.targetIndex, ray);
    EXPECT_TRUE(mount.bNoRotation);
    EXPECT_EQ(Object(ray).tag, "Enemydontsave");
    EXPECT_EQ(Get<C_Collider>(ray)->weaponOwner, 0);

    const int lone = Index("LoneRay");
    R(lone).PostInitialize();
    EXPECT_EQ(Lines("Ray : \"LoneRay\" has no group member with a RayShooter, it never fires"), 1);
    EXPECT_EQ(R(lone).shooterObject, -1);
    PlaceRay(At(6000.0f), TO_SHIP, true, lone);
    R(lone).chargeTimer = 10.0f;
    for (int i = 0; i < 400; ++i) Step(FRAME, lone);
    EXPECT_EQ(Lines("Ray : \"LoneRay\" has no group member with a RayShooter, it never fires"), 1);
    EXPECT_TRUE(S().ready); // The other group's shooter was never asked
}

TEST_F(C_RayTest, ItsDeathTakesItsShooterWithIt)
{
    Get<C_UnitVital>(ray)->TakeDamage(1000.0f, Vec3());
    EXPECT_TRUE(Get<C_UnitVital>(ray)->bDead);
    for (const int o : {ray, shooter}) EXPECT_TRUE(Object(o).pendingDestroy || !Active(o));
    Step();
    EXPECT_FALSE(R().awake_); // Dying, it does nothing more
}

TEST_F(C_RayTest, TheRayACarrierReleasesIsAwakeAtOnceWhereverItIs)
{
    const int carrier = Index("RayCarrier");
    Place(carrier, At(15000.0f));
    Place("CarrierSpawner", Vec3(60000.0f, 0.0f, 0.0f)); // Where the ray comes out
    Get<C_Carrier>(carrier)->awake_ = true;
    for (int i = 0; i < 5; ++i) Get<C_Carrier>(carrier)->Update(0.25f);
    const int eater = Index("Eater_CarrierRay");
    ASSERT_TRUE(Active(eater));
    EXPECT_TRUE(R(eater).awake_);
    EXPECT_GT(Length(T(eater).position), R(eater).distancetoAwake);
    const int gun = R(eater).shooterObject;
    ASSERT_GE(gun, 0);
    EXPECT_EQ(Object(gun).name, "RayShooter");
    EXPECT_EQ(Get<C_Mount>(gun)->targetIndex, eater);
}

TEST_F(C_RayTest, BadDataKeepsDefaultsAndNoShipOrNoDirectionGivesNoNaN)
{
    Json::Value config = ParseJson(R"({ "shotTime" : "soon", "keep" : 7000 })");
    config["distancetoAwake"] = std::numeric_limits<double>::quiet_NaN();
    C_Ray probe(ray, 0, config, Json::Value());
    probe.Load();
    EXPECT_FLOAT_EQ(probe.shotTime, 5.0f);
    EXPECT_FLOAT_EQ(probe.distancetoAwake, 1000000.0f);
    EXPECT_FLOAT_EQ(probe.keep, 7000.0f);
    EXPECT_TRUE(AnyLineHas("\"shotTime\" is not"));
    EXPECT_TRUE(AnyLineHas("\"distancetoAwake\" value"));
    C_Ray plain(ray, 0, Json::Value(), Json::Value());
    plain.Load();
    EXPECT_FLOAT_EQ(plain.keep, 8000.0f);
    EXPECT_FLOAT_EQ(Length(plain.wanderDirection), 1.0f);

    // A copy runs its own tree.
    C_Ray copy = R();
    PlaceRay(At(6000.0f), TO_SHIP, false);
    copy.Update(FRAME);
    EXPECT_TRUE(copy.awake_);
    EXPECT_FALSE(R().awake_);

    // On the ship itself: nothing to turn to, and nothing turns into NaN.
    PlaceRay(Vec3(), SIDEWAYS, true);
    StartVolley();
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(std::isfinite(T().axisZ.x) && std::isfinite(T().axisZ.y) && std::isfinite(T().axisZ.z));
    EXPECT_TRUE(std::isfinite(Get<C_RigidBody>(ray)->force.x));

    // No ship at all: only the colour changes.
    Object(Index("Character")).name = "Gone";
    PlaceRay(At(6000.0f), SIDEWAYS, true);
    Step();
    EXPECT_FLOAT_EQ(Force(), 0.0f);
    ExpectVec3Near(Get<C_Mesh>(ray)->emissive, Vec3(1.0f, 1.0f, 1.0f));
}
