// The particle emitter on the headless engine, its children made from the fixture prefabs of
// tests/fixtures/particles, and every range drawn from a seeded generator (equal limits where
// a table gives exact positions): the paths forward, reversed, following and mounted; the
// retirement and the emitter's own deactivation; the repeat counts; which records a burst
// fills; the draw order; ApplyScale; the child and InitOnSpawn; bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Particle.h"
#include "graphics/C_Trail.h"
#include "level/LevelManager.h"
#include "physics/C_RigidBody.h"

namespace
{
// A quarter of a second is exact in binary floating point, so four updates add up to exactly 1 and
// the tests can rely on an age that equals the lifetime.
constexpr float DT = 0.25f; // With speed 2 per 1/60 s: 30 units per update

// One burst of one particle at once, travelling along +x at 2 for exactly 1 s.
constexpr const char* ONE_SHOT = R"("spawnRepeat": 1, "spawnDelay": 0, "direction": [1, 0, 0],
    "minVelocityStart": 2, "maxVelocityStart": 2, "minVelocityEnd": 2, "maxVelocityEnd": 2,
    "minDuration": 1, "maxDuration": 1)";

// The child is named without its extension; the emitter appends ".json" when it looks for the
// prefab.
std::string Settings(const std::string& members, const std::string& child = "Dots")
{
    // The comma is added only when members follow, since a trailing one would not be valid JSON.
    return "{\"json\": \"" + child + "\"" + (members.empty() ? "" : ", " + members) + "}";
}

// Emitter builds one emitter, and loading it creates a child object that holds the per-particle
// records. The emitter keeps the motion data in `particles`, while positions and colours sit in
// two lists on the child; one index names the same particle in all three. The helpers look these
// up through the most recent emitter. Tests either drive it with Update or call SpawnBurst
// directly to see records before any step has moved them.
class C_ParticleTest : public HeadlessObjectsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the fixture path is stored in the level manager of
        // the application it starts.
        HeadlessObjectsTest::SetUp();
        UseFixtures();
        // A fixed seed makes the random ranges give the same values on each run.
        GameSrand(1);
    }

    void UseFixtures() { engine.app->levelManager->assetRoot = std::string(CALDRUNE_FIXTURES) + "/particles/"; }

    // A loaded and started emitter at `at`, its settings in JSON; returns its object.
    int Emitter(const std::string& settings, const Vec3& at = Vec3())
    {
        const int object = om->CreateObject("Emitter", "", "", "", "");
        Json::Value transform;
        for (int i = 0; i < 3; ++i) transform["position"].append(at[i]);
        om->AddComponent(object, CT_Transform, transform, transform);
        const Json::Value config = ParseJson(settings);
        om->AddComponent(object, CT_Particle, config, config);
        // The transform is loaded before the particle component so that the owner's position is in
        // place when particles are spawned from it. Loading these two by hand, instead of with
        // LoadAll, leaves emitters from earlier cases as they are.
        om->GetComponentOf<C_Transform>(object)->Load();
        C_Particle& p = *om->GetComponentOf<C_Particle>(object);
        p.Load();
        p.Initialize();
        // P() and the helpers built on it follow this index, so in a loop they mean the latest
        // emitter.
        emitter = object;
        return object;
    }

    C_Particle& P() { return *om->GetComponentOf<C_Particle>(emitter); }
    std::vector<InstanceTransform>& Instances()
    {
        return om->GetComponentOf<C_TransformInstance>(P().childObject)->instances;
    }
    std::vector<InstanceColor>& Colours() { return om->GetComponentOf<C_ColorInstance>(P().childObject)->colors; }
    int Live()
    {
        int n = 0;
        for (const InstanceTransform& r : Instances()) n += r.active ? 1 : 0;
        return n;
    }
    void Update(int times = 1)
    {
        for (int i = 0; i < times; ++i) P().Update(DT);
    }

    int emitter = -1;
};
} // namespace

TEST_F(C_ParticleTest, PositionsAfterEachUpdateForwardReversedFollowingAndMounted)
{
    // The arrays hold the expected record after updates 1 to 5. The burst and the first move fall
    // in the same update, so x starts at 10 + 30 = 40. Alpha is taken from the age before the step
    // adds to it: ages 0, 0.25, 0.5, 0.75 and 1 give 1, 0.75, 0.5, 0.25 and 0.
    struct Case
    {
        const char* name;
        const char* settings;
        bool ownerRises; // The owner moves to y = update number before each update
        bool mounted;    // Mounted on a body moving at (0, 0, 1) per 1/60 s
        float x[5];
        float y[5];
        float z[5];
        float alpha[5];
    };
    // Spawned at the owner (10, 0, 0) + positionOffset (0, 5, 0); the fifth update retires it.
    const Case cases[] = {
        {"forward",
         "",
         false,
         false,
         {40, 70, 100, 130, 160},
         {5, 5, 5, 5, 5},
         {0, 0, 0, 0, 0},
         {1, .75f, .5f, .25f, 0}},
        {"reversed",
         R"(, "reverse": true)",
         false,
         false,
         {100, 70, 40, 10, -20},
         {5, 5, 5, 5, 5},
         {0, 0, 0, 0, 0},
         {0, .25f, .5f, .75f, 1}},
        {"following",
         R"(, "follow": true)",
         true,
         false,
         {40, 70, 100, 130, 160},
         {1, 2, 3, 4, 5},
         {0, 0, 0, 0, 0},
         {1, .75f, .5f, .25f, 0}},
        {"following reversed",
         R"(, "follow": true, "reverse": true)",
         true,
         false,
         {-20, -50, -80, -110, -140},
         {1, 2, 3, 4, 5},
         {0, 0, 0, 0, 0},
         {0, .25f, .5f, .75f, 1}},
        {"mounted",
         "",
         false,
         true,
         {40, 70, 100, 130, 160},
         {5, 5, 5, 5, 5},
         {15, 30, 45, 60, 75},
         {1, .75f, .5f, .25f, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string members = std::string(ONE_SHOT) + R"(, "positionOffset": [0, 5, 0])" + c.settings;
        const int e = Emitter(Settings(members), Vec3(10, 0, 0));
        if (c.mounted)
        {
            // The body and the mount are added after the emitter has started, and their fields are
            // set directly. The emitter therefore has to find the carrier's velocity while it
            // updates, not when it loads.
            const int ship = om->CreateObject("Ship", "", "", "", "");
            om->AddComponent(ship, CT_RigidBody, Json::Value(), Json::Value());
            om->GetComponentOf<C_RigidBody>(ship)->velocity = Vec3(0, 0, 1);
            om->AddComponent(e, CT_Mount, Json::Value(), Json::Value());
            om->GetComponentOf<C_Mount>(e)->targetIndex = ship;
        }
        for (int u = 0; u < 5; ++u)
        {
            // The owner moves before the update, so a following particle shows the new height in
            // the same update and not one later.
            if (c.ownerRises) om->GetComponentOf<C_Transform>(e)->position.y = float(u + 1);
            Update();
            // With one particle in flight, record 0 is the one in use, because a burst takes the
            // lowest free record.
            const InstanceTransform& r = Instances()[0];
            ExpectVec3Near(r.position, Vec3(c.x[u], c.y[u], c.z[u]), 1e-3f);
            EXPECT_FLOAT_EQ(Colours()[0].alpha, c.alpha[u]) << "update " << u + 1;
            // The fifth update still moves and fades the particle, then clears its active flag, so
            // its last position can be checked although it is no longer live.
            EXPECT_EQ(r.active, u < 4) << "update " << u + 1;
            EXPECT_EQ(Live(), u < 4 ? 1 : 0);
        }
    }
}

TEST_F(C_ParticleTest, WithoutFollowMovingTheOwnerLeavesLiveParticlesWhereTheyAre)
{
    const int e = Emitter(Settings(ONE_SHOT));
    Update();
    // The particle keeps its own path in world space: two updates give x = 60, and the owner's
    // jump to y = 100 leaves no trace.
    om->GetComponentOf<C_Transform>(e)->position = Vec3(0, 100, 0);
    Update();
    ExpectVec3Near(Instances()[0].position, Vec3(60, 0, 0), 1e-3f);
}

TEST_F(C_ParticleTest, RetiresAfterItsLifeThenTheEmitterObjectGoesDormant)
{
    const int e = Emitter(Settings(ONE_SHOT));
    Update();
    // Using the last repeat does not stop the emitter by itself. bSpawning falls at the next burst
    // time, when no repeat is left to use.
    EXPECT_EQ(P().repeatsLeft, 0);
    EXPECT_TRUE(P().bSpawning);
    Update(); // The next burst time: the one burst allowed was released
    EXPECT_FALSE(P().bSpawning);
    Update(2);
    EXPECT_EQ(Live(), 1); // Age 1 s equals the lifetime: still live
    Update();
    EXPECT_EQ(Live(), 0);
    EXPECT_TRUE(om->GetObject(e)->active); // The retiring step saw a live record
    ExpectVec3Near(Instances()[0].position, Vec3(150, 0, 0), 1e-3f);
    // Going dormant needs an update that finds spawning over and no live record at its start,
    // which is one update after the last particle retired.
    Update();
    EXPECT_FALSE(om->GetObject(e)->active);
    // The child and the records stay as the last step left them.
    EXPECT_TRUE(om->GetObject(P().childObject)->active);
    ExpectVec3Near(Instances()[0].position, Vec3(150, 0, 0), 1e-3f);
    // Five updates of 0.25 s were counted. The sixth added nothing.
    EXPECT_FLOAT_EQ(P().particles[0].age, 1.25f);
}

TEST_F(C_ParticleTest, RepeatCountsPositiveNegativeAndZero)
{
    struct Case
    {
        int repeat;
        int live;        // After six updates, one burst attempt each
        bool spawning;   // Still releasing bursts
        int repeatsLeft; // Negative: endless
        bool active;     // The emitter's object
    };
    // With 2 repeats the third attempt ends the spawning, but both particles are still alive and
    // keep the object active. A negative count is not reduced, so six updates give six particles.
    // With 0 the first attempt ends the spawning, and as nothing is live the object goes dormant.
    const Case cases[] = {
        {2, 2, false, 0, true},
        {-1, 6, true, -1, true},
        {0, 0, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.repeat);
        // A lifetime of 100 s outlasts the 1.5 s that six updates cover, so the live count equals
        // the number of bursts.
        const int e = Emitter(Settings(R"("spawnDelay": 0, "minDuration": 100, "maxDuration": 100, "spawnRepeat": )" +
                                       std::to_string(c.repeat)));
        Update(6);
        EXPECT_EQ(Live(), c.live);
        EXPECT_EQ(P().bSpawning, c.spawning);
        EXPECT_EQ(P().repeatsLeft, c.repeatsLeft);
        EXPECT_EQ(om->GetObject(e)->active, c.active);
    }
}

TEST_F(C_ParticleTest, InitializeRestartsWhateverTheConfigurationSaid)
{
    const int e = Emitter(Settings(std::string(ONE_SHOT) + R"(, "bSpawning": false, "spawnDelay": 0.5)"));
    // The configuration said false here: starting the emitter turns spawning on regardless of that
    // key.
    EXPECT_TRUE(P().bSpawning);
    EXPECT_FLOAT_EQ(P().spawnTimer, 0.5f);
    Update(2);
    EXPECT_EQ(Live(), 0); // Not before the delay
    // The timer is tested before it is reduced. The first two updates find 0.5 and 0.25; the third
    // finds 0 and releases the burst.
    Update();
    EXPECT_EQ(Live(), 1);
    // A restart clears every particle; a stop lets the live ones run out, then the object goes.
    P().Initialize();
    EXPECT_EQ(Live(), 0);
    // The restart also gives back the repeat that the first burst used, so the same three updates
    // lead to a second burst.
    EXPECT_EQ(P().repeatsLeft, 1);
    Update(3);
    EXPECT_EQ(Live(), 1);
    P().bSpawning = false;
    // The particle was 0.25 s old at the stop. Four more updates bring it to 1.25 s and retire it,
    // and the object is still active because that last step began with a live record.
    Update(4);
    EXPECT_TRUE(om->GetObject(e)->active);
    Update();
    EXPECT_FALSE(om->GetObject(e)->active);
}

TEST_F(C_ParticleTest, ARestartEmptiesTheChildsTrail)
{
    Emitter(Settings(ONE_SHOT, "DotsWithTrail"));
    C_Trail* trail = om->GetComponentOf<C_Trail>(P().childObject);
    ASSERT_NE(trail, nullptr);
    trail->Load();
    trail->Initialize();
    Update();
    for (int i = 0; i < 3; ++i) trail->Update(DT);
    // The ribbon must hold samples before the restart, otherwise the check below would pass
    // without showing anything.
    ASSERT_GT(trail->ribbons.at(0).samples.Size(), 0);
    P().Initialize();
    // The records are reused after a restart, so samples left behind would join a new particle to
    // the path of one that is gone.
    for (const TrailRibbon& ribbon : trail->ribbons) EXPECT_EQ(ribbon.samples.Size(), 0);
}

TEST_F(C_ParticleTest, NothingChangesWhileThePauseScreenIsUp)
{
    Emitter(Settings(ONE_SHOT));
    Update();
    engine.app->run.paused = true;
    Update(10);
    ExpectVec3Near(Instances()[0].position, Vec3(30, 0, 0), 1e-3f);
    EXPECT_FLOAT_EQ(P().particles[0].age, DT);
    // This is the value from the one update before the pause: the timer stood at 0, the burst set
    // it to the delay of 0, and the step then took off DT. Ten further updates must leave it
    // there.
    EXPECT_FLOAT_EQ(P().spawnTimer, -DT);
}

TEST_F(C_ParticleTest, ABurstFillsTheLowestFreeRecordsAndChangesNothingWhenAllAreBusy)
{
    struct Case
    {
        const char* name;
        int spawnCount;
        std::vector<int> free;
        std::vector<int> spawned;
    };
    // The lists name record indices. In the first case four are free and three are wanted, so 2, 5
    // and 9 are filled and 10 stays free; in the second, eight are wanted and the burst fills the
    // two it can get.
    const Case cases[] = {
        {"three of four free", 3, {2, 5, 9, 10}, {2, 5, 9}},
        {"more than are free", 8, {1, 11}, {1, 11}},
        {"a count of 0 spawns one", 0, {4, 6}, {4}},
        {"none free", 3, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Emitter(Settings(R"("maxcount": 12, "spawnRepeat": 5, "spawnDelay": 0.5, "spawnCount": )" +
                         std::to_string(c.spawnCount)));
        // Marking the records live at (7, 7, 7) makes them busy and gives them a position that
        // betrays any write to a record the burst should leave alone.
        for (InstanceTransform& r : Instances()) r = LiveInstance(Vec3(7, 7, 7));
        for (const int i : c.free) Instances()[i].active = false;
        // A negative start value tells setting from adding: the timer must become 0.5 after a
        // burst, not 0.4.
        P().spawnTimer = -0.1f;
        GameSrand(3);
        P().SpawnBurst();
        // The next draw shows how far the generator has moved. If the burst drew nothing, it
        // equals the first draw after the same seed.
        const int nextDraw = GameRand();
        for (int i = 0; i < 12; ++i)
        {
            const bool wasFree = std::find(c.free.begin(), c.free.end(), i) != c.free.end();
            const bool spawned = std::find(c.spawned.begin(), c.spawned.end(), i) != c.spawned.end();
            EXPECT_EQ(Instances()[i].active, !wasFree || spawned) << "record " << i;
            if (!spawned)
            {
                EXPECT_EQ(Instances()[i].position, Vec3(7, 7, 7)) << "record " << i;
            }
        }
        if (c.spawned.empty())
        {
            // A burst that finds no free record costs no repeat and does not rearm the timer. The
            // timer stays below zero, so a later update can try again as soon as a record is free.
            EXPECT_EQ(P().repeatsLeft, 5);
            EXPECT_FLOAT_EQ(P().spawnTimer, -0.1f);
            GameSrand(3);
            EXPECT_EQ(nextDraw, GameRand()); // Not one draw made
        }
        else
        {
            // A repeat counts the burst and not its particles: 5 becomes 4 whether one record was
            // filled or three.
            EXPECT_EQ(P().repeatsLeft, 4);
            EXPECT_FLOAT_EQ(P().spawnTimer, 0.5f);
        }
    }
}

// The order of the draws is part of the behaviour, because changing it would give other particles
// for the same seed. Each draw is checked against a list taken from the generator beforehand.
TEST_F(C_ParticleTest, EachSpawnDrawsInTheStatedOrder)
{
    // Ranges whose limits tell the draws apart: draw k lands at min + u_k * (max - min).
    Emitter(Settings(R"("spawnRepeat": 1, "shape": 1, "sizeOffset": [1, 2, 3], "positionOffset": [10, 0, 0],
        "minVelocityStart": 0, "maxVelocityStart": 1, "minVelocityEnd": 0, "maxVelocityEnd": 2,
        "minRotationStart": [0, 0, 0], "maxRotationStart": [10, 20, 30],
        "minRotationEnd": [0, 0, 0], "maxRotationEnd": [40, 50, 60],
        "minScaleStart": [0, 0, 0], "maxScaleStart": [1, 2, 3], "minScaleEnd": [0, 0, 0], "maxScaleEnd": [4, 5, 6],
        "minColorStart": [0, 0, 0], "maxColorStart": [1, 1, 1], "minColorEnd": [0, 0, 0], "maxColorEnd": [1, 1, 1],
        "minAlphaStart": 0, "maxAlphaStart": 1, "minAlphaEnd": 0, "maxAlphaEnd": 1,
        "minDuration": 0, "maxDuration": 9, "affectEmissive": true)"));
    GameSrand(42);
    std::vector<float> u;
    // One spawn uses 29 draws: 2 speeds, 3 for position, 3 for direction, 6 rotation, 6 scale, 6
    // colour, 2 alpha and 1 lifetime.
    for (int k = 0; k < 29; ++k) u.push_back(GameRand01());
    // Seeding again rewinds the generator, so the burst meets the same values that were just
    // recorded.
    GameSrand(42);
    P().SpawnBurst();
    const ParticleRecord& p = P().particles[0];
    EXPECT_FLOAT_EQ(p.speedStart, u[0]);
    EXPECT_FLOAT_EQ(p.speedEnd, 2 * u[1]);
    // Inside the box a draw u becomes size x (2u - 1), added to the offset. On x, with size 1 and
    // offset 10, that is 9 + 2u, so a draw of 0.5 lands on 10.
    ExpectVec3Near(Instances()[0].position, Vec3(10 - 1 + 2 * u[2], -2 + 4 * u[3], -3 + 6 * u[4]));
    // u[5..7] spread the direction's z, y and x angles by 0 degrees.
    ExpectVec3Near(p.moveDirection, Vec3(1, 0, 0));
    ExpectVec3Near(p.rotationStart, Vec3(10 * u[8], 20 * u[9], 30 * u[10]), 1e-4f);
    ExpectVec3Near(p.rotationEnd, Vec3(40 * u[11], 50 * u[12], 60 * u[13]), 1e-4f);
    ExpectVec3Near(p.scaleStart, Vec3(u[14], 2 * u[15], 3 * u[16]));
    ExpectVec3Near(p.scaleEnd, Vec3(4 * u[17], 5 * u[18], 6 * u[19]));
    ExpectVec3Near(p.colorStart, Vec3(u[20], u[21], u[22]));
    ExpectVec3Near(p.colorEnd, Vec3(u[23], u[24], u[25]));
    EXPECT_FLOAT_EQ(p.alphaStart, u[26]);
    EXPECT_FLOAT_EQ(p.alphaEnd, u[27]);
    EXPECT_FLOAT_EQ(p.lifetime, 9 * u[28]);
    // The records show the start values until the first step.
    EXPECT_EQ(Instances()[0].rotation, p.rotationStart);
    EXPECT_EQ(Instances()[0].scale, p.scaleStart);
    EXPECT_EQ(Colours()[0].diffuse, p.colorStart);
    // The emissive colour follows the diffuse one because "affectEmissive" is on.
    EXPECT_EQ(Colours()[0].emissive, p.colorStart);
    EXPECT_FLOAT_EQ(Colours()[0].alpha, p.alphaStart);
}

TEST_F(C_ParticleTest, UniformScaleAndFixedRotationDrawFewerValues)
{
    Emitter(Settings(R"("spawnRepeat": 1, "uniformScale": true, "fixedRotation": true,
        "minScaleStart": [0, 5, 5], "maxScaleStart": [1, 5, 5], "minScaleEnd": [2, 9, 9], "maxScaleEnd": [3, 9, 9],
        "minRotationStart": [0, 0, 0], "maxRotationStart": [90, 90, 90], "minRotationEnd": [7, 7, 7])"));
    GameSrand(5);
    std::vector<float> u;
    // Ten fewer draws than with the full set: 3 for the position, as no volume is set, 3 for the
    // end rotation and 4 for the scales.
    for (int k = 0; k < 19; ++k) u.push_back(GameRand01());
    GameSrand(5);
    P().SpawnBurst();
    // Speeds 0, 1; direction 2..4; rotation 5..7, none for its end; one start and one end scale.
    const ParticleRecord& p = P().particles[0];
    // With a fixed rotation the end copies the start, so the configured end limit of 7 has no
    // effect.
    EXPECT_EQ(p.rotationEnd, p.rotationStart);
    // A uniform scale uses the x limits for the three axes. The limits of 5 and 9 on y and z are
    // there to show up if they were read.
    ExpectVec3Near(p.scaleStart, Vec3(u[8], u[8], u[8]));
    ExpectVec3Near(p.scaleEnd, Vec3(2 + u[9], 2 + u[9], 2 + u[9]));
    // Colours 10..15 and alphas 16, 17 between equal limits; then the lifetime from 0.5 to 1.
    EXPECT_FLOAT_EQ(p.lifetime, 0.5f + u[18] * 0.5f);
}

TEST_F(C_ParticleTest, SpawnVolumes)
{
    struct Case
    {
        int shape;
        Vec3 size;
        float minDistance; // From the spawn point, over 200 particles
        float maxDistance;
    };
    // Shape 1 is a box and shape 2 the surface of a sphere with x as its radius, so its distances
    // are exactly 2 and the 7s are not used. The other values, including -1 and 3, have no volume
    // and spawn on the point itself.
    const Case cases[] = {
        {0, Vec3(5, 5, 5), 0.0f, 0.0f}, {3, Vec3(5, 5, 5), 0.0f, 0.0f}, {-1, Vec3(5, 5, 5), 0.0f, 0.0f},
        {1, Vec3(1, 0, 0), 0.0f, 1.0f}, {2, Vec3(2, 7, 7), 2.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        Emitter(Settings(R"("maxcount": 200, "spawnCount": 200, "spawnRepeat": 1, "positionOffset": [0, 5, 0],
            "shape": )" + std::to_string(c.shape) +
                         R"(, "sizeOffset": [)" + std::to_string(c.size.x) + ", " + std::to_string(c.size.y) + ", " +
                         std::to_string(c.size.z) + "]"),
                Vec3(1, 1, 1));
        P().SpawnBurst();
        float nearest = 1e9f, farthest = 0.0f;
        for (const InstanceTransform& r : Instances())
        {
            // The spawn point is the owner at (1, 1, 1) plus the offset (0, 5, 0).
            const Vec3 offset = r.position - Vec3(1, 6, 1);
            if (c.shape == 1)
            {
                EXPECT_EQ(offset.y, 0.0f);
            }
            nearest = std::min(nearest, Length(offset));
            farthest = std::max(farthest, Length(offset));
        }
        EXPECT_GE(nearest, c.minDistance - 1e-4f);
        EXPECT_LE(farthest, c.maxDistance + 1e-4f);
        if (c.maxDistance > 0.0f)
        {
            // This catches a volume that is barely filled. A tenth of the box's uniform draws lie
            // beyond 0.9, so 200 particles missing that part altogether would be a chance of about
            // 1 in a billion, and the seed is fixed.
            EXPECT_GT(farthest, 0.9f * c.maxDistance);
        }
    }
}

TEST_F(C_ParticleTest, MoveDirectionWithoutSpread)
{
    struct Case
    {
        Vec3 direction;
        Vec3 moveDirection;
    };
    // A direction is reduced to unit length, so (0, 0, 5) becomes (0, 0, 1). A zero vector has no
    // length to divide by and falls back to +z.
    const Case cases[] = {
        {Vec3(0, 0, 5), Vec3(0, 0, 1)},
        {Vec3(1, 0, 0), Vec3(1, 0, 0)},
        {Vec3(0, -3, 0), Vec3(0, -1, 0)},
        {Vec3(0, 0, 0), Vec3(0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        Emitter(Settings(R"("spawnRepeat": 1, "direction": [)" + std::to_string(c.direction.x) + ", " +
                         std::to_string(c.direction.y) + ", " + std::to_string(c.direction.z) + "]"));
        P().SpawnBurst();
        ExpectVec3Near(P().particles[0].moveDirection, c.moveDirection);
    }
}

TEST_F(C_ParticleTest, ApplyScaleMultipliesTheSizesAndNothingElse)
{
    Emitter(Settings(R"("spawnCount": 3, "positionOffset": [1, 2, 3], "sizeOffset": [1, 1, 1],
        "minVelocityStart": 1, "maxVelocityStart": 2, "minVelocityEnd": 3, "maxVelocityEnd": 4,
        "minScaleStart": [1, 1, 1], "maxScaleStart": [2, 2, 2], "minScaleEnd": [3, 3, 3], "maxScaleEnd": [4, 4, 4],
        "direction": [0, 1, 0], "spawnDelay": 0.5, "maxDuration": 2, "maxColorEnd": [0.5, 0.5, 0.5])"));
    C_Particle& p = P();
    p.ApplyScale(2.0f);
    // The factors multiply up, 2 x 2 = 4: the count goes 3, 6, 12 and the highest end speed 4, 8,
    // 16. Direction, times and colours are not sizes and keep their values.
    p.ApplyScale(2.0f);
    EXPECT_EQ(p.spawnCount, 12);
    EXPECT_EQ(p.positionOffset, Vec3(4, 8, 12));
    EXPECT_EQ(p.sizeOffset, Vec3(4, 4, 4));
    EXPECT_FLOAT_EQ(p.minVelocityStart, 4.0f);
    EXPECT_FLOAT_EQ(p.maxVelocityEnd, 16.0f);
    EXPECT_EQ(p.minScaleStart, Vec3(4, 4, 4));
    EXPECT_EQ(p.maxScaleEnd, Vec3(16, 16, 16));
    EXPECT_EQ(p.direction, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(p.spawnDelay, 0.5f);
    EXPECT_FLOAT_EQ(p.maxDuration, 2.0f);
    EXPECT_EQ(p.maxColorEnd, Vec3(0.5f, 0.5f, 0.5f));
    // The count truncates towards zero and stays within its bounds for any factor.
    const struct
    {
        int count;
        float factor;
        int scaled;
    } counts[] = {{1, 0.5f, 0}, {5, 0.5f, 2}, {3, -1.0f, 0}, {3, 1e30f, 100000}, {3, std::nanf(""), 0}};
    // Converting NaN or a float beyond the range of int is undefined in C++, so the limits have to
    // act before the conversion. Thus 5 x 0.5 = 2.5 gives 2, -3 gives 0, 1e30 stops at 100000 and
    // NaN gives 0.
    for (const auto& c : counts)
    {
        // The count is set again for each row because the call before it overwrote it.
        p.spawnCount = c.count;
        p.ApplyScale(c.factor);
        EXPECT_EQ(p.spawnCount, c.scaled) << c.count << " x " << c.factor;
    }
}

TEST_F(C_ParticleTest, ScaleFactorActsOnceInLoad)
{
    Emitter(Settings(R"("scaleFactor": 3, "spawnCount": 2, "sizeOffset": [1, 2, 3], "minVelocityEnd": 1)"));
    EXPECT_EQ(P().spawnCount, 6);
    EXPECT_EQ(P().sizeOffset, Vec3(3, 6, 9));
    EXPECT_FLOAT_EQ(P().minVelocityEnd, 3.0f);
    // A restart must not scale again. If Initialize applied the factor, the count would become 60,
    // and an emitter would grow with each restart.
    P().scaleFactor = 10.0f;
    P().Initialize();
    EXPECT_EQ(P().spawnCount, 6);
}

TEST_F(C_ParticleTest, LoadGivesInitOnSpawnBackAsItFoundItAndTheSameChildWhicheverWayItStood)
{
    LevelManager* levels = engine.app->levelManager.get();
    // Loading the emitter spawns its child through the level manager, which reads this shared
    // flag. Whatever Load does with it must be undone, or later spawns would behave differently.
    for (const bool before : {false, true})
    {
        SCOPED_TRACE(before);
        levels->InitOnSpawn = before;
        const int objectsBefore = om->ObjectCount();
        Emitter(Settings(R"("maxcount": 7)"));
        EXPECT_EQ(levels->InitOnSpawn, before);
        // The count is taken as a difference because the objects of the first round are still
        // there in the second.
        EXPECT_EQ(om->ObjectCount(), objectsBefore + 2); // The emitter and one child
        const GameObject* child = om->GetObject(P().childObject);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->name, "Particle_Dots");
        EXPECT_EQ(child->tag, "dontsave");
        // "maxcount" sizes the three lists together, since one index has to be valid in each of
        // them.
        EXPECT_EQ(Instances().size(), 7u);
        EXPECT_EQ(Colours().size(), 7u);
        EXPECT_EQ(P().particles.size(), 7u);
    }
}

TEST_F(C_ParticleTest, AnEmitterPrefabStartsTheSameAtOnceOrThroughALevelLoad)
{
    struct Result
    {
        int objects;
        size_t records;
        size_t particles;
        float spawnTimer;
        int repeatsLeft;
    };
    std::vector<Result> results;
    for (const bool atOnce : {true, false})
    {
        // A restarted application has new managers. The object manager pointer has to be fetched
        // again and the fixture path set again before anything is spawned.
        engine.Stop();
        engine.StartApplication();
        om = engine.app->objectManager.get();
        UseFixtures();
        LevelManager* levels = engine.app->levelManager.get();
        levels->InitOnSpawn = atOnce;
        emitter = levels->InstantiatePrefab("Emitter.json", "Emitter", "", "");
        if (!atOnce)
        {
            // Here the prefab waits for the two passes of a level load. The child is created in
            // the middle of the first one, and it must be neither missed nor made twice: the
            // results have to match the immediate start, with two objects.
            om->LoadAll();
            om->InitializeAll();
        }
        results.push_back(
            {om->ObjectCount(), Instances().size(), P().particles.size(), P().spawnTimer, P().repeatsLeft});
    }
    for (const Result& r : results)
    {
        EXPECT_EQ(r.objects, 2);
        EXPECT_EQ(r.records, 8u);
        EXPECT_EQ(r.particles, 8u);
        EXPECT_FLOAT_EQ(r.spawnTimer, 0.5f);
        EXPECT_EQ(r.repeatsLeft, 2);
    }
}

TEST_F(C_ParticleTest, EveryLoopStopsAtTheShortestList)
{
    // The child's colour list holds 3 records of the 10 the emitter asked for.
    Emitter(Settings(R"("maxcount": 10, "spawnCount": 10, "spawnRepeat": -1, "spawnDelay": 0, "minDuration": 100,
        "maxDuration": 100)",
                     "DotsFewColours"));
    EXPECT_EQ(Instances().size(), 10u);
    EXPECT_EQ(Colours().size(), 3u);
    Update(3);
    // Bursts of 10 are due in each update, but a particle needs a record in every list. Three fit,
    // and the records from index 3 on must stay inactive.
    EXPECT_EQ(Live(), 3);
    for (int i = 3; i < 10; ++i) EXPECT_FALSE(Instances()[i].active);
}

TEST_F(C_ParticleTest, BadChildrenLeaveTheEmitterInertWithOneLine)
{
    const std::string prefabs = std::string(CALDRUNE_FIXTURES) + "/particles/data/gameobjects/";
    struct Case
    {
        const char* json;
        std::string line;
    };
    // The two kinds of failure log differently: a child that exists but lacks a needed list is
    // reported by the emitter, a prefab that cannot be found by the file loader. An empty name
    // still gets its extension, hence the path ending in ".json".
    const Case cases[] = {
        {"DotsNoColour", "Particle: child \"Particle_DotsNoColour\" has no TransformInstance or no ColorInstance, the "
                         "emitter stays inert"},
        {"NoSuchPrefab", "Error | File : " + prefabs + "NoSuchPrefab.json not found"},
        {"../particles/data/gameobjects/Dots",
         "Error | File : " + prefabs + "../particles/data/gameobjects/Dots.json not found"},
        {"", "Error | File : " + prefabs + ".json not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        lines.clear();
        const int e = Emitter(Settings(R"("spawnRepeat": -1, "spawnDelay": 0)", c.json));
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        // An emitter without a usable child has no records to fill. Its updates must pass without
        // touching the missing lists, and it must not take the lack of live particles as a reason
        // to go dormant.
        Update(3);
        EXPECT_TRUE(om->GetObject(e)->active);
        EXPECT_EQ(P().repeatsLeft, -1);
    }
}

TEST_F(C_ParticleTest, CountsOutsideTheirBoundsAreHeldWithOneLine)
{
    struct Case
    {
        const char* settings;
        int maxcount;
        int spawnCount;
        const char* line;
    };
    // Each row puts one key out of bounds while the other shows its default, 500 for "maxcount"
    // and 1 for "spawnCount". A value is moved to the nearer bound, so -5 becomes 0 and 2000000
    // becomes 100000.
    const Case cases[] = {
        {R"("maxcount": -5)", 0, 1, "Particle: \"maxcount\" -5 outside 0..100000, using 0"},
        {R"("maxcount": 2000000)", 100000, 1, "Particle: \"maxcount\" 2000000 outside 0..100000, using 100000"},
        {R"("spawnCount": -3)", 500, 0, "Particle: \"spawnCount\" -3 outside 0..100000, using 0"},
        {R"("spawnCount": 999999999)", 500, 100000,
         "Particle: \"spawnCount\" 999999999 outside 0..100000, using 100000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        lines.clear();
        Emitter(Settings(c.settings));
        EXPECT_EQ(P().maxcount, c.maxcount);
        EXPECT_EQ(P().spawnCount, c.spawnCount);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
}

TEST_F(C_ParticleTest, SerializeWritesTheTunedKeysThatDifferFromThePrefab)
{
    Emitter(Settings(R"("spawnCount": 4, "maxDuration": 2, "direction": [0, 1, 0], "shape": 2)"));
    EXPECT_EQ(P().Serialize(false).size(), 22u);
    // Nothing was changed since loading, so nothing is written, not even the keys that the
    // settings left at their defaults.
    EXPECT_TRUE(P().Serialize(true).empty());
    P().maxDuration = 2.00001f; // Equal at 1/10000
    P().minColorEnd = Vec3(1, 0, 0);
    // Changing this field must leave no trace in the output, because the key is read on load but
    // is not one of the written ones.
    P().shape = 1; // Read only
    const Json::Value changed = P().Serialize(true);
    EXPECT_EQ(changed.getMemberNames(), std::vector<std::string>{"minColorEnd"});
}
