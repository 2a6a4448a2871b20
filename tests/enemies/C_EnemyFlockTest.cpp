// The swarm: the member object it builds, its waves, attack and patrol (the centre's jump, the
// colours, the loop), a member alone, the end of a swarm and DestroyAllMembers, lists that
// follow the real instance count, swarms too small for a burst slot, bad data, and one seed
// giving one flight.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SwarmFixture.h"
#include "audio/C_Sound.h"
#include "core/C_Destroy.h"
#include "core/C_TransformInstance.h"
#include "enemies/C_EnemyFlock.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Trail.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBodyInstance.h"

namespace
{
class C_EnemyFlockTest : public SwarmFixture
{
protected:
    C_EnemyFlock& Flock(const std::string& name = "Swarm") { return Of<C_EnemyFlock>(name); }
    int Members(const std::string& name = "Swarm") { return Flock(name).flockObject; }
    C_TransformInstance& Records(const std::string& name = "Swarm")
    {
        return *om->GetComponentOf<C_TransformInstance>(Members(name));
    }

    // What the mission does to start a swarm.
    void Start(const std::string& name = "Swarm")
    {
        Object(name).active = true;
        Flock(name).Initialize();
        Flock(name).bSpawn = true;
    }

    void Run(int frames, const std::string& name = "Swarm")
    {
        for (int i = 0; i < frames; ++i) Flock(name).Update(STEP);
    }

    int Active(const std::string& name = "Swarm")
    {
        int n = 0;
        for (const InstanceTransform& record : Records(name).instances) n += record.active ? 1 : 0;
        return n;
    }

    // Releases every slot of the swarm in three frames.
    void Fill()
    {
        Flock().totalCount = -1;
        Flock().waveCount = 4;
        Flock().waveDelay = 0.0f;
        Start();
        Run(3);
    }
};
} // namespace

TEST_F(C_EnemyFlockTest, TheMemberObjectIsBuiltForTheSwarmAndBothSleep)
{
    const GameObject& members = *om->GetObject(Members());
    EXPECT_EQ(members.name, "Hazards_Member Flock");
    EXPECT_EQ(members.tag, "dontsave");
    EXPECT_EQ(Object("Swarm").tag, "Enemy");
    // The prefab's own counts give way to the swarm's.
    EXPECT_EQ(Records().maxcount, 10);
    EXPECT_EQ(Records().instances.size(), 10u);
    EXPECT_EQ(om->GetComponentOf<C_ColorInstance>(Members())->colors.size(), 10u);
    const C_ColliderInstance& colliders = *om->GetComponentOf<C_ColliderInstance>(Members());
    EXPECT_EQ(colliders.collisionTag, TAG_INSTANCE_ENEMY);
    EXPECT_EQ(colliders.versusGroup, (std::vector<int>{TAG_MAINSHIP, TAG_ASTEROIDS}));
    EXPECT_EQ(colliders.weaponOwner, 0);
    const C_Destroy& burst = *om->GetComponentOf<C_Destroy>(Members());
    EXPECT_EQ(burst.slotCount, 2);
    EXPECT_EQ(burst.slotEmitters.size(), 2u) << "the burst loaded once";
    EXPECT_EQ(om->GetComponentOf<C_Destroy>(Members("Swarm_Small"))->slotCount, 0);
    EXPECT_FALSE(Object("Swarm").active);
    EXPECT_FALSE(members.active);
    EXPECT_TRUE(Flock().membersReady);
}

TEST_F(C_EnemyFlockTest, WavesReleaseTheirCountsUntilTheTotalIsOut)
{
    struct Case
    {
        int totalCount;
        int waveCount;
        float waveDelay;
        int frames;
        int released;
        bool stillSpawning;
    };
    const Case cases[] = {
        {5, 3, 0.05f, 1, 3, true},   // One wave at the first update
        {5, 3, 0.05f, 6, 5, false},  // The second wave stops at the total
        {0, 3, 0.0f, 6, 1, false},   // None at all still releases one
        {-1, 3, 0.0f, 3, 9, true},   // A negative total never runs out
        {-1, 3, 0.0f, 6, 10, true},  // ... and the slots are the limit
        {100, 0, 0.0f, 4, 4, true},  // A wave of none releases one
        {100, 3, 1.0f, 30, 3, true}, // Half a second of a one-second delay
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("total " + std::to_string(c.totalCount) + " wave " + std::to_string(c.waveCount) + " frames " +
                     std::to_string(c.frames));
        Flock().totalCount = c.totalCount;
        Flock().waveCount = c.waveCount;
        Flock().waveDelay = c.waveDelay;
        Start();
        Run(c.frames);
        EXPECT_EQ(Active(), c.released);
        EXPECT_EQ(Flock().bSpawn, c.stillSpawning);
        EXPECT_TRUE(Flock().started);
    }
}

TEST_F(C_EnemyFlockTest, AReleasedMemberStartsAtTheSpawnPointWithinItsRanges)
{
    Start();
    Run(1);
    const C_EnemyFlock& flock = Flock();
    for (int i = 0; i < 3; ++i)
    {
        const InstanceTransform& record = Records().instances[i];
        EXPECT_TRUE(record.active && !record.pending);
        ExpectVec3Near(record.position, Vec3(0.0f, 0.0f, 3000.0f));
        EXPECT_GE(record.scale.x, flock.minScale);
        EXPECT_LE(record.scale.x, flock.maxScale);
        EXPECT_EQ(record.scale.y, record.scale.x);
        EXPECT_NEAR(Length(flock.directions[i]), 1.0f, 0.2f);
        EXPECT_GE(flock.speeds[i] + flock.accelerations[i], flock.minVelocity);
    }
    EXPECT_TRUE(om->GetObject(Members())->active) << "the first release wakes the member object";
}

TEST_F(C_EnemyFlockTest, AttackingMovesTheCentreOntoTheTargetAndTurnsTheSwarmRose)
{
    Start();
    Run(1);
    // The ship at the origin is within range of the spawn point at z 3000.
    EXPECT_TRUE(Flock().attacking);
    ExpectVec3Near(Place("Swarm").position, Vec3());
    const Vec3 first = om->GetComponentOf<C_ColorInstance>(Members())->colors[0].emissive;
    ExpectVec3Near(first, Vec3(1.0f, 0.75f, 0.75f) / 30.0f);
    EXPECT_NEAR(om->GetComponentOf<C_Trail>(Members())->color.y, 1.0f - 0.25f / 30.0f, 1e-5f);
    Place("Character").position = Vec3(0.0f, 0.0f, 1000.0f);
    Run(1);
    ExpectVec3Near(Place("Swarm").position, Vec3(0.0f, 0.0f, 100.0f), 1e-3f);
}

TEST_F(C_EnemyFlockTest, OutrunTheSwarmPatrolsAroundItsSpawnPointAndFallsQuiet)
{
    Fill();
    C_Sound& loop = Of<C_Sound>("Swarm");
    Run(1);
    EXPECT_TRUE(loop.delayedFadeIn) << "more than five alive";
    EXPECT_EQ(loop.fadeInDelay, 1.5f);
    EXPECT_FLOAT_EQ(Flock().LoopVolume(), 1.0f);
    loop.play = true;
    Place("Character").position = Vec3(0.0f, 0.0f, 9000.0f); // 6000 from the spawn point
    Run(1);
    EXPECT_FALSE(Flock().attacking);
    EXPECT_FALSE(loop.play);
    for (int i = 0; i < 10; ++i)
    {
        // Re-picked goals are patrol goals too: both lie 800 from the spawn point.
        EXPECT_NEAR(Length(Flock().goals[i] - Vec3(0.0f, 0.0f, 3000.0f)), 800.0f, 0.1f) << i;
    }
}

TEST_F(C_EnemyFlockTest, TheLoopVolumeIsTheShareAliveInFloatingPoint)
{
    Fill();
    Run(1);
    Flock().bSpawn = false; // Nothing refills the freed slot
    Records().instances[0].active = false;
    Records().instances[1].pending = true;
    Run(1);
    EXPECT_EQ(Flock().memberCount, 8);
    EXPECT_FLOAT_EQ(Flock().LoopVolume(), 0.8f);
}

TEST_F(C_EnemyFlockTest, AMemberAloneSteersByItsGoalAndHeadingOnly)
{
    Flock().totalCount = 1;
    Start();
    Run(1);
    Place("Character").position = Vec3(0.0f, 0.0f, 100000.0f);
    Run(1); // Back to patrol, with fresh goals
    C_EnemyFlock& flock = Flock();
    const Vec3 p = Records().instances[0].position;
    // A goal beyond the influence range is never re-picked while patrolling.
    flock.goals[0] = p + Vec3(0.0f, 1000.0f, 0.0f);
    flock.directions[0] = Vec3(1.0f, 0.0f, 0.0f);
    const float speed = flock.speeds[0];
    Run(1);
    // desired = heading x 1.3 + goal direction x 1.5: no separation, no cohesion.
    const Vec3 h = Vec3(1.3f, 1.5f, 0.0f) / Length(Vec3(1.3f, 1.5f, 0.0f));
    ExpectVec3Near(flock.directions[0], Vec3(1.0f, 0.0f, 0.0f) + (h - Vec3(1.0f, 0.0f, 0.0f)) * 0.2f, 1e-4f);
    // The push is the old speed along h, a quarter of it while patrolling, per 1/60 s step: the
    // body multiplies it by the frame's steps, so a long frame pushes no harder per step.
    const InstanceBody& body = om->GetComponentOf<C_RigidBodyInstance>(Members())->bodies[0];
    ExpectVec3Near(body.force, h * (speed * 0.25f * STEP), 1e-3f);
    const float before = flock.speeds[0];
    flock.Update(0.1f);
    EXPECT_NEAR(Length(body.force), before * 0.25f * STEP, 1e-3f);
    for (const float angle : {Records().instances[0].rotation.x, Records().instances[0].rotation.y})
        EXPECT_TRUE(std::isfinite(angle));
}

TEST_F(C_EnemyFlockTest, ASwarmWithNothingLeftSwitchesItselfOff)
{
    Flock().totalCount = 4;
    Flock().waveDelay = 0.0f;
    Start();
    Run(3);
    ASSERT_EQ(Active(), 4);
    Flock().DestroyAllMembers();
    int pending = 0;
    for (const InstanceTransform& record : Records().instances) pending += record.pending ? 1 : 0;
    EXPECT_EQ(pending, 2) << "two burst slots: the later deaths free the earlier";
    Run(1);
    EXPECT_TRUE(Object("Swarm").active) << "dying members still count";
    for (InstanceTransform& record : Records().instances) record.active = false;
    Run(1);
    EXPECT_FALSE(Object("Swarm").active);
    EXPECT_FALSE(om->GetObject(Members())->active);
    EXPECT_FALSE(Of<C_Sound>("Swarm").play);
}

TEST_F(C_EnemyFlockTest, ASwarmTooSmallForABurstSlotStillDiesAndEnds)
{
    Flock("Swarm_Small").totalCount = 2;
    Flock("Swarm_Small").waveDelay = 0.0f;
    Start("Swarm_Small");
    Run(1, "Swarm_Small");
    ASSERT_EQ(Active("Swarm_Small"), 2);
    Records("Swarm_Small").DeactivateInstance(0);
    Flock("Swarm_Small").DestroyAllMembers();
    EXPECT_EQ(Active("Swarm_Small"), 0) << "without a slot a member goes at once";
    Run(1, "Swarm_Small");
    EXPECT_FALSE(Object("Swarm_Small").active);
}

TEST_F(C_EnemyFlockTest, TheListsFollowTheRealInstanceCount)
{
    Records().instances.resize(4);
    Flock().totalCount = -1;
    Flock().waveDelay = 0.0f;
    Start();
    EXPECT_EQ(Flock().goals.size(), 4u);
    Run(5);
    EXPECT_EQ(Active(), 4);
    // Lists longer than the records are walked only as far as the records.
    Records().instances.resize(2);
    Run(2);
    EXPECT_EQ(Flock().memberCount, 2);
}

TEST_F(C_EnemyFlockTest, BadMemberPrefabsLeaveTheSwarmInert)
{
    EXPECT_TRUE(Printed("Error | File : " + levels->assetRoot + "data/gameobjects/Hazards_Nowhere.json not found"));
    EXPECT_TRUE(Printed("data/gameobjects/../layers/Hazards.json not found")) << "a path out of the folder";
    EXPECT_TRUE(Printed("EnemyFlock : \"Swarm_Bare\" member prefab \"Hazards_BareMember.json\" lacks "
                        "ColliderInstance, RigidBodyInstance, Destroy, Trail, the swarm stays inert"));
    EXPECT_FALSE(Printed("\"Swarm_Missing\" member prefab")) << "the loader has said it";
    for (const char* name : {"Swarm_Missing", "Swarm_Escaping", "Swarm_Bare"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Flock(name).membersReady);
        Start(name);
        Run(3, name);
        EXPECT_FALSE(Flock(name).started);
    }
}

TEST_F(C_EnemyFlockTest, BadNumbersAreBoundedOrKeptWithALine)
{
    const C_EnemyFlock& flock = Flock("Swarm_Miswritten");
    EXPECT_EQ(flock.maxcount, C_EnemyFlock::MAX_MEMBERS);
    EXPECT_TRUE(Printed("EnemyFlock : \"Swarm_Miswritten\" key \"maxcount\" value 1000000000 bounded to 10000"));
    EXPECT_EQ(flock.waveCount, 0);
    EXPECT_TRUE(Printed("key \"waveCount\" value -4 bounded to 0"));
    EXPECT_EQ(flock.totalCount, 1000);
    EXPECT_TRUE(Printed("\"totalCount\" is not an integer"));
    EXPECT_EQ(flock.influenceRange, 750.0f);
    EXPECT_TRUE(Printed("key \"influenceRange\" value 1e+39 is not finite"));
    ExpectVec3Near(flock.spawnPosition, Vec3());
}

TEST_F(C_EnemyFlockTest, OneSeedGivesOneFlight)
{
    const auto fly = [&](unsigned seed) {
        GameSrand(seed);
        Flock().totalCount = -1;
        Flock().waveDelay = 0.0f;
        Start();
        C_RigidBodyInstance& bodies = *om->GetComponentOf<C_RigidBodyInstance>(Members());
        bodies.Initialize(); // At rest, as at a level start
        for (int frame = 0; frame < 40; ++frame)
        {
            Flock().Update(STEP);
            bodies.Integrate(STEP);
            bodies.ClearForces();
        }
        std::vector<float> flight;
        for (const InstanceTransform& record : Records().instances)
            flight.insert(flight.end(), {record.position.x, record.position.y, record.position.z});
        return flight;
    };
    const std::vector<float> first = fly(7);
    EXPECT_EQ(fly(7), first);
    EXPECT_NE(fly(8), first);
    for (const float value : first) EXPECT_TRUE(std::isfinite(value));
}
