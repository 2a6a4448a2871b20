// The shielded enemy on Level_Vanguard.json: its cone through the real health, front against
// flank and behind, and following its turn; salvos only in front of the ship and strictly
// on screen, each one restarting "Attack"; the turn clamped on long frames; waking, closing
// in, dying with its group; and data that is missing, wrong or not finite.
#include <cmath>
#include <limits>

#include "EnemyFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/MathHelpers.h"
#include "enemies/C_MissileSpawner.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_Vanguard.h"
#include "graphics/C_Mesh.h"

namespace
{
constexpr float PI = 3.1415927f;

class C_VanguardTest : public EnemyFixture
{
protected:
    // On screen while the world x and y lie strictly inside (-100, 100).
    const Mat4 ON_SCREEN = ScaleMatrix(Vec3(0.01f, 0.01f, 1.0f));

    void SetUp() override
    {
        EnemyFixture::SetUp();
        AddModel("Vanguard.fbx", {{"Idle", 120}, {"Activate", 40}, {"Attack", 20}}, {});
        levels->InitOnSpawn = false;
        om->DeinitializeAll();
        engine.app->ClearLevel();
        engine.app->run.levelFile = "Level_Vanguard.json";
        engine.app->LoadLevel();
        engine.app->StartLevel();
        engine.app->renderer->mainCamera = Index("Character_Camera");
        Camera().viewProjection = ON_SCREEN;
        self = Index("Vanguard");
        lines.clear();
    }

    C_Vanguard& V() { return *Get<C_Vanguard>(self); }
    C_Transform& T() { return *Get<C_Transform>(self); }
    C_UnitVital& Vital() { return *Get<C_UnitVital>(self); }
    C_Mesh& Mesh() { return *Get<C_Mesh>(self); }
    C_MissileSpawner& Launcher(int i) { return *Get<C_MissileSpawner>(V().spawnerObjects.at(i)); }

    // One update and the late rebuild of its matrix, as a frame does.
    void Step(float dt = FRAME)
    {
        Get<C_RigidBody>(self)->force = Vec3();
        V().Update(dt);
        T().UpdateMatrix();
    }
    // At position, its nose turned to the ship at the origin.
    void PlaceFacingShip(const Vec3& position)
    {
        Place(self, position);
        T().rotation = DirectionToEuler(Vec3() - position);
        T().UpdateMatrix();
    }
    // Degrees between its nose and the way to the ship.
    float AngleOffShip()
    {
        Vec3 toShip = Vec3() - T().position;
        toShip.Normalize();
        Vec3 nose = T().axisZ;
        nose.Normalize();
        return std::acos(std::clamp(Dot(nose, toShip), -1.0f, 1.0f)) * 180.0f / PI;
    }
    int ActiveStock(int launcher)
    {
        int n = 0;
        for (const int o : Get<C_Spawner>(V().spawnerObjects.at(launcher))->spawnObjects) n += Active(o) ? 1 : 0;
        return n;
    }

    int self = -1;
};
} // namespace

TEST_F(C_VanguardTest, CollectsItsExactLaunchersAndRaisesItsShieldAtTheStart)
{
    const std::vector<int>& members = Object(Index("Vanguard_Group")).members;
    ASSERT_EQ(V().spawnerObjects, std::vector<int>(members.begin() + 1, members.begin() + 3));
    for (const int s : V().spawnerObjects)
    {
        EXPECT_TRUE(Get<C_Spawner>(s)->alwaysActive);
        EXPECT_TRUE(Active(s));
    }
    EXPECT_FALSE(Get<C_Spawner>(members[3])->alwaysActive);
    EXPECT_EQ(Object(self).tag, "Enemydontsave");
    EXPECT_EQ(Get<C_Collider>(self)->weaponOwner, 0);
    EXPECT_TRUE(Vital().isVanguard);
    EXPECT_EQ(Vital().shieldFacingObject, self);
    EXPECT_FLOAT_EQ(Vital().shieldDegree, 45.0f);
    EXPECT_FLOAT_EQ(Vital().shieldReduction, 0.6f);
    EXPECT_EQ(Mesh().animationName, "Idle");
    // A restart collects the same launchers once.
    V().PostInitialize();
    EXPECT_EQ(V().spawnerObjects.size(), 2u);
}

TEST_F(C_VanguardTest, ItsConeWeakensHitsFromTheFrontOnlyThroughTheRealHealth)
{
    PlaceFacingShip(Vec3(0.0f, 0.0f, 10000.0f)); // Nose on -z
    struct Case
    {
        const char* what;
        float degree;    // "shieldDegree"
        float reduction; // "shieldReduction"
        float off;       // Degrees of the hit off the nose, about y
        float lost;      // Health lost of 10
    } cases[] = {
        {"straight ahead", 45.0f, 0.6f, 0.0f, 4.0f},     {"inside the cone", 45.0f, 0.6f, 30.0f, 4.0f},
        {"on its edge", 45.0f, 0.6f, 45.0f, 10.0f},      {"on the flank", 45.0f, 0.6f, 90.0f, 10.0f},
        {"from behind", 45.0f, 0.6f, 180.0f, 10.0f},     {"no cone", 0.0f, 0.6f, 0.0f, 10.0f},
        {"a lighter shield", 45.0f, 0.25f, 10.0f, 7.5f}, {"a wide cone on the flank", 120.0f, 0.6f, 90.0f, 4.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        V().shieldDegree = c.degree;
        V().shieldReduction = c.reduction;
        V().PostInitialize();
        Vital().healthPoint = 100.0f;
        const float a = c.off * PI / 180.0f;
        const Vec3 hit = T().position + Vec3(std::sin(a), 0.0f, -std::cos(a)) * 100.0f;
        const bool counted = Vital().TakeDamage(10.0f, hit);
        EXPECT_NEAR(100.0f - Vital().healthPoint, c.lost, 1e-4f);
        EXPECT_EQ(counted, c.lost == 10.0f) << "a shielded hit is reported as such";
    }
}

TEST_F(C_VanguardTest, TheShieldFollowsItsTurnTowardTheShip)
{
    Place(self, Vec3(10000.0f, 0.0f, 0.0f)); // Nose on +z, its flank to the ship on -x
    const Vec3 fromTheShip(9900.0f, 0.0f, 0.0f);
    Vital().TakeDamage(10.0f, fromTheShip);
    EXPECT_FLOAT_EQ(Vital().healthPoint, 90.0f);
    V().turnRate = 4.0f;
    Step(0.5f);
    Vital().TakeDamage(10.0f, fromTheShip);
    EXPECT_FLOAT_EQ(Vital().healthPoint, 86.0f);
    // From behind, a blow its shield would cut to 36 kills it.
    Vital().TakeDamage(90.0f, Vec3(10100.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Vital().bDead);
}

TEST_F(C_VanguardTest, TurnsByItsRateClampedSoALongFrameNeverOvershoots)
{
    struct Case
    {
        const char* what;
        float turnRate;
        float dt;
        float after; // Degrees off the ship after one update, from 90
    } cases[] = {
        {"half the way", 1.0f, 0.5f, 45.0f},
        {"a long frame at a fast rate", 4.0f, 0.5f, 0.0f},
        {"a negative rate", -1.0f, 0.5f, 90.0f},
        {"no time", 1.0f, 0.0f, 90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place(self, Vec3(-10000.0f, 0.0f, 0.0f)); // Nose on +z, the ship on +x: 90 degrees off
        V().turnRate = c.turnRate;
        Step(c.dt);
        EXPECT_NEAR(AngleOffShip(), c.after, 0.5f);
        for (int i = 0; i < 5; ++i) Step(c.dt);
        EXPECT_LE(AngleOffShip(), c.after + 0.5f) << "it never swings past the ship";
    }
    // Asleep, out of its waking distance, it turns all the same; paused, not at all.
    V().turnRate = 1.0f;
    V().awake_ = false;
    Place(self, Vec3(-40000.0f, 0.0f, 0.0f));
    Step(0.5f);
    EXPECT_FALSE(V().awake_);
    EXPECT_NEAR(AngleOffShip(), 45.0f, 0.5f);
    Place(self, Vec3(-1000.0f, 0.0f, 0.0f));
    SetPaused(true);
    Step(0.5f);
    EXPECT_NEAR(AngleOffShip(), 90.0f, 0.5f);
    EXPECT_FALSE(V().awake_) << "the tree does not run while paused";
}

TEST_F(C_VanguardTest, WakesStrictlyInsideItsDistanceAndClosesInBeyondKeep)
{
    C_Sound& sound = *Get<C_Sound>(self);
    PlaceFacingShip(Vec3(18000.0f, 0.0f, 24000.0f)); // Exactly distancetoAwake
    Mesh().animationTime = 7.0f;
    Step();
    EXPECT_FALSE(V().awake_);
    EXPECT_EQ(Mesh().animationName, "Idle");
    EXPECT_FLOAT_EQ(Mesh().animationTime, 0.0f) << "restarted while it sleeps";
    EXPECT_FALSE(sound.play);
    PlaceFacingShip(Vec3(18000.0f, 0.0f, 23999.0f));
    Step();
    EXPECT_TRUE(V().awake_);
    EXPECT_EQ(Mesh().animationName, "Activate");
    EXPECT_EQ(sound.audioName, "Vanguard");
    EXPECT_TRUE(sound.play);
    // Far off it pushes along its nose with speedForce; within keep x 1.5 it holds.
    // The push runs along the transform's axis, which carries the vanguard's scale.
    EXPECT_NEAR(Length(Get<C_RigidBody>(self)->force), 2.0f * Length(T().axisZ), 1e-3f);
    PlaceFacingShip(Vec3(4500.0f, 0.0f, 6000.0f)); // Exactly keep x 1.5
    Step();
    ExpectVec3Near(Get<C_RigidBody>(self)->force, Vec3());
}

TEST_F(C_VanguardTest, LaunchesOnlyInFrontAndOnScreenEachSalvoRestartingAttack)
{
    C_Sound& sound = *Get<C_Sound>(self);
    struct Case
    {
        const char* what;
        Vec3 position;
        bool inRange;
        bool launches;
    } cases[] = {
        {"ahead on screen", Vec3(0.0f, 0.0f, 10000.0f), true, true},
        {"just inside the corner", Vec3(99.0f, -99.0f, 10000.0f), true, true},
        {"on the right edge", Vec3(100.0f, 0.0f, 10000.0f), true, false},
        {"on the bottom edge", Vec3(0.0f, -100.0f, 10000.0f), true, false},
        {"level with the ship", Vec3(50.0f, 0.0f, 0.0f), true, false},
        {"behind the ship", Vec3(0.0f, 0.0f, -10000.0f), true, false},
        {"out of range", Vec3(0.0f, 0.0f, 20000.0f), false, false},
    };
    V().awake_ = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const int s : V().spawnerObjects)
        {
            Get<C_MissileSpawner>(s)->ready = true;
            for (const int o : Get<C_Spawner>(s)->spawnObjects) Object(o).active = false;
        }
        Mesh().PlayAnimation("Activate", 1.0f, false, false);
        sound.play = false;
        sound.audioName.clear();
        PlaceFacingShip(c.position);
        Step();
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(Launcher(i).ready, !c.launches);
            EXPECT_EQ(ActiveStock(i), c.launches ? 2 : 0);
        }
        EXPECT_EQ(Mesh().animationName, c.launches ? "Attack" : "Activate");
        if (c.launches)
        {
            EXPECT_EQ(Mesh().previousAnimationName, "Attack") << "two salvos, two starts";
        }
        EXPECT_EQ(sound.play, c.inRange);
        EXPECT_EQ(sound.audioName, c.inRange ? "Vanguard" : "");
    }
    EXPECT_TRUE(Get<C_MissileSpawner>(Object(Index("Vanguard_Group")).members[3])->ready) << "the spare never fires";

    // One launcher cooling down: one salvo, one start; both cooling: none.
    PlaceFacingShip(Vec3(0.0f, 0.0f, 10000.0f));
    Mesh().PlayAnimation("Activate", 1.0f, false, false);
    Launcher(0).ready = false;
    Launcher(1).ready = true;
    Step();
    EXPECT_EQ(Mesh().animationName, "Attack");
    EXPECT_EQ(Mesh().previousAnimationName, "Activate");
    Mesh().PlayAnimation("Activate", 1.0f, false, false);
    Step();
    EXPECT_EQ(Mesh().animationName, "Activate");
    // Without a main camera it cannot tell the screen, and holds its fire.
    Launcher(0).ready = true;
    engine.app->renderer->mainCamera = -1;
    Step();
    EXPECT_TRUE(Launcher(0).ready);
}

TEST_F(C_VanguardTest, ItsDeathTakesItsGroupButNotTheMissilesInFlight)
{
    PlaceFacingShip(Vec3(0.0f, 0.0f, 10000.0f));
    V().awake_ = true;
    Step();
    ASSERT_EQ(ActiveStock(0), 2);
    const int missile = Get<C_Spawner>(V().spawnerObjects[0])->spawnObjects[0];
    const std::vector<int> launchers = V().spawnerObjects;
    Vital().TakeDamage(1000.0f, Vec3(100.0f, 0.0f, 10000.0f)); // On the flank
    EXPECT_TRUE(Vital().bDead);
    EXPECT_FALSE(Active(Index("Vanguard_Group")));
    EXPECT_TRUE(Object(self).pendingDestroy || !Active(self));
    for (const int s : launchers) EXPECT_TRUE(Object(s).pendingDestroy || !Active(s));
    EXPECT_TRUE(Active(missile));
}

TEST_F(C_VanguardTest, MissingPartsAreOneLineEachAndItStillTurnsAndKeepsItsShield)
{
    const int odd = Object(Index("Odd_Group")).members.at(0);
    Get<C_Vanguard>(odd)->PostInitialize();
    EXPECT_EQ(Lines("Vanguard : \"Vanguard\" member \"VanSpawner\" has no MissileSpawner, it launches nothing"), 1);
    EXPECT_TRUE(Get<C_UnitVital>(odd)->isVanguard);
    const int loose = Index("Loose_Vanguard");
    C_Vanguard& lone = *Get<C_Vanguard>(loose);
    lone.PostInitialize();
    EXPECT_EQ(Lines("Vanguard : \"Loose_Vanguard\" has no \"VanSpawner\" member, it launches nothing"), 1);
    EXPECT_EQ(Lines("Vanguard : \"Loose_Vanguard\" has no UnitVital, it has no shield"), 1);
    lone.awake_ = true;
    lone.Update(0.5f);
    EXPECT_TRUE(Get<C_Transform>(loose)->useQuaternion);
    lone.Attack(); // Nothing to ask

    // No ship: nothing moves, nothing wakes. A ship at infinity: no NaN reaches the heading.
    Place(self, Vec3(-10000.0f, 0.0f, 0.0f));
    Object(Index("Character")).name = "Gone";
    Step(0.5f);
    EXPECT_FALSE(T().useQuaternion);
    EXPECT_FALSE(V().awake_);
    Object(Index("Gone")).name = "Character";
    Place(Index("Character"), Vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    Step(0.5f);
    for (const float q : {T().quaternion.x, T().quaternion.y, T().quaternion.z, T().quaternion.w})
        EXPECT_TRUE(std::isfinite(q));
    EXPECT_TRUE(std::isfinite(T().axisZ.x) && std::isfinite(T().axisZ.z));
    ExpectVec3Near(Get<C_RigidBody>(self)->force, Vec3());
}

TEST_F(C_VanguardTest, BadNumbersKeepTheirDefaultsWithALineAndNullKeepsEveryDefault)
{
    Json::Value config = ParseJson(R"({ "turnRate" : "fast", "speedForce" : 3, "shieldReduction" : 1.5 })");
    config["shieldDegree"] = std::numeric_limits<double>::infinity(); // As 1e999 reads
    C_Vanguard probe(self, 0, config, Json::Value());
    probe.Load();
    EXPECT_FLOAT_EQ(probe.turnRate, 1.0f);
    EXPECT_FLOAT_EQ(probe.shieldDegree, 45.0f);
    EXPECT_FLOAT_EQ(probe.speedForce, 3.0f);
    EXPECT_FLOAT_EQ(probe.shieldReduction, 1.0f);
    EXPECT_TRUE(AnyLineHas("\"turnRate\" is not"));
    EXPECT_TRUE(AnyLineHas("\"shieldDegree\" value inf is not finite"));
    EXPECT_EQ(Lines("Vanguard : \"Vanguard\" key \"shieldReduction\" value 1.500000 bounded to 1.000000"), 1);

    // A null configuration: the defaults, the tree and the shield all the same.
    C_Vanguard plain(self, 0, Json::Value(), Json::Value());
    plain.Load();
    EXPECT_FLOAT_EQ(plain.keep, 5000.0f);
    EXPECT_FLOAT_EQ(plain.shotdistance, 20000.0f);
    EXPECT_FLOAT_EQ(plain.speedForce, 2.0f);
    Vital().shieldDegree = 10.0f;
    plain.PostInitialize();
    EXPECT_FLOAT_EQ(Vital().shieldDegree, 45.0f);
    EXPECT_FLOAT_EQ(Vital().shieldReduction, 0.6f);

    // A copy runs its own tree: it wakes, the original does not.
    C_Vanguard copy = V();
    Place(self, Vec3(0.0f, 0.0f, 100.0f));
    copy.Update(FRAME);
    EXPECT_TRUE(copy.awake_);
    EXPECT_FALSE(V().awake_);
}
