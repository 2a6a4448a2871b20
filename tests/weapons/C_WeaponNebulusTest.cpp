/*
 * Drives a homing launcher through hold, lock, release and flight, and reads the outcome from the
 * objects it touches. A test sets the button state, the camera and the target positions, then
 * steps the launcher. Held frames add locks and their markers, and the release frame pays the
 * energy and turns the locks into missile pairs. Lock number, marker record and missile slot share
 * one index, which ties the checks together. Further tests cover the saved unlock and the limits
 * on loaded settings.
 */
#include <cmath>

#include "HomingFixture.h"
#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "core/MathHelpers.h"

namespace
{
// Used where a missile sits exactly on its aim point: a direction of zero length, if normalised,
// would put NaN into the force.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

class C_WeaponNebulusTest : public HomingFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines after it change the launcher, energy and
        // camera of the scene.
        HomingFixture::SetUp();
        Launcher().nebulusUnlocked = true;
        Energy().energyLevel = 100.0f;
        engine.app->run.currentLayer = "Homing.json";
        // A 16:9 view from the weapon along its nose.
        Camera().viewProjection = PerspectiveMatrix(60.0f, 16.0f / 9.0f, 1.0f)
                                      .Multiply(LookAtMatrix(Vec3(), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)));
    }

    void Step(int frames = 1)
    {
        // Nothing but the launcher is updated here, so the tests read the forces and velocities
        // just as the launcher left them.
        for (int i = 0; i < frames; ++i) Launcher().Update(FRAME);
    }
    // Holds the button for frames updates, then releases it for one.
    void LockAndRelease(int frames)
    {
        // The release lasts exactly one update, as a launch belongs to that frame. The button ends
        // up, so later steps neither lock nor launch again. With enough targets in view and the
        // default delay, frames is also the number of locks.
        HoldLock(KEY_HELD);
        Step(frames);
        HoldLock(KEY_RELEASED);
        Step();
        HoldLock(KEY_UP);
    }
    // Only Target_Unit stays in view.
    void OneTargetInView()
    {
        // The view looks along positive z, so a negative z puts both objects behind the camera.
        Place("Target_Module", Vec3(0.0f, 0.0f, -4000.0f));
        Place("Target_Static", Vec3(0.0f, 0.0f, -5000.0f));
    }
    // m picks one of two missile objects. Each lock owns the same slot in both, and those two
    // slots form its pair.
    int Missiles(int m) { return Launcher().missileObjects[m]; }
    C_UnitVital& Vital(const std::string& name) { return *Find<C_UnitVital>(name); }
};

TEST_F(C_WeaponNebulusTest, LockOnOnlyWhileTheLauncherAnswersThePlayer)
{
    struct Case
    {
        const char* name;
        const char* layer;
        bool holstered, unlocked, paused;
        const char* ownerTag;
        bool locks;
    };
    // The first row is the state in which a lock succeeds. Each later row changes a single field
    // from it, so a failure names the one condition that was not honoured.
    const Case cases[] = {
        {"answers", "Homing.json", false, true, false, "Character", true},
        {"menu layer", "Layer_MainMenu.json", false, true, false, "Character", false},
        {"holstered", "Homing.json", true, true, false, "Character", false},
        {"locked away", "Homing.json", false, false, false, "Character", false},
        {"paused", "Homing.json", false, true, true, "Character", false},
        {"not the player", "Homing.json", false, true, false, "Enemy", false},
    };
    for (const Case& c : cases)
    {
        // Locks and timer outlive a step. Without this reset the lock from the first row would
        // still be counted in the rows that expect none.
        Launcher().lockedTargets.clear();
        Launcher().lockTimer = 0.0f;
        engine.app->run.currentLayer = c.layer;
        Object(Index(GUN_OBJECT)).pendingDestroy = c.holstered;
        Launcher().nebulusUnlocked = c.unlocked;
        SetPaused(c.paused);
        Object(Index(PLAYER_SHIP_OBJECT)).tag = c.ownerTag;
        HoldLock(KEY_HELD);
        Step();
        EXPECT_EQ(Launcher().lockedTargets.size(), c.locks ? 1u : 0u) << c.name;
    }
}

TEST_F(C_WeaponNebulusTest, ShortEnergyRepeatsTheVoiceLineAndLaunchesNothing)
{
    // A launch takes 90, as the release tests show by going from 100 to 10, so 80 is too little.
    Energy().energyLevel = 80.0f;
    C_Sound* voice = Find<C_Sound>("SevrinaEnergy");
    for (int i = 0; i < 3; ++i)
    {
        // Cleared on each pass, so a true afterwards can only come from this step and proves that
        // the line is asked for again while the button stays held.
        voice->play = false;
        HoldLock(KEY_HELD);
        Step();
        EXPECT_TRUE(voice->play);
        EXPECT_EQ(voice->audioName, "VO-NotEnoughEnergy");
    }
    EXPECT_TRUE(Launcher().lockedTargets.empty());
    EXPECT_FALSE(Launcher().lockArmed);
    // The refused hold never armed the launcher, so letting go must neither start a flight nor
    // take energy.
    HoldLock(KEY_RELEASED);
    Step();
    EXPECT_FALSE(Launcher().bHoming);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 80.0f);
}

TEST_F(C_WeaponNebulusTest, LocksOnePerDelayWithShrinkingMarkersRaisedOverModules)
{
    HoldLock(KEY_HELD);
    // The default delay of 0.01 s is shorter than a frame of 1/60 s, so three held frames give
    // three locks.
    Step(3);
    ASSERT_EQ(Launcher().lockedTargets.size(), 3u);
    EXPECT_EQ(Launcher().lockedTargets[0].object, Index("Target_Unit"));
    EXPECT_EQ(Launcher().lockedTargets[1].object, Index("Target_Module"));
    // One object carries the markers of all locks, with record i belonging to lock i.
    const int markers = Launcher().targetMarkerObject;
    EXPECT_TRUE(Active(markers));
    // The first marker shrank twice, the second once, the newest is still at 75.
    EXPECT_NEAR(RecordOf(markers, 0).scale.x, 75.0f - 5.1f - 4.59f, 1e-3f);
    // The steps fit a tenth of the distance left to 24: (75 - 24) x 0.1 = 5.1 gives 69.9, then
    // (69.9 - 24) x 0.1 = 4.59 gives 65.31.
    EXPECT_NEAR(RecordOf(markers, 1).scale.x, 69.9f, 1e-3f);
    EXPECT_FLOAT_EQ(RecordOf(markers, 2).scale.x, 75.0f);
    // Lock 1 is the module, whose marker sits 2000 above it; the unit's marker keeps the height of
    // its target.
    EXPECT_FLOAT_EQ(RecordOf(markers, 1).position.y, 2000.0f);
    EXPECT_FLOAT_EQ(RecordOf(markers, 0).position.y, 0.0f);
    EXPECT_TRUE(Get<C_SoundInstance>(markers)->voices[2].pending);
    EXPECT_TRUE(Energy().drainHold);

    // A longer delay: one more lock per second only.
    Launcher().lockedTargets.clear();
    Launcher().delay = 1.0f;
    Launcher().lockTimer = 0.0f;
    // Thirty frames are half a second. The cleared timer allows one lock at once, and the next
    // would need a full second.
    Step(30);
    EXPECT_EQ(Launcher().lockedTargets.size(), 1u);
}

TEST_F(C_WeaponNebulusTest, VisibilityAndRangeEdges)
{
    Camera().viewProjection = Mat4(); // Clip coordinates are world x and y
    struct Case
    {
        Vec3 at;
        bool locked;
    };
    // The edges differ in kind: a clip coordinate of exactly 1 or -1 is already outside, while a
    // distance of exactly 50000 is still inside.
    const Case cases[] = {
        {{0.5f, 0.5f, 10.0f}, true},     {{1.0f, 0.0f, 10.0f}, false},  // On the screen's edge
        {{0.0f, -1.0f, 10.0f}, false},   {{0.0f, 0.0f, -10.0f}, false}, // Behind the weapon
        {{0.0f, 0.0f, 50000.0f}, true},                                 // Exactly at lockRange
        {{0.0f, 0.0f, 50010.0f}, false},
    };
    // With the other two targets behind the weapon, the lock count speaks for Target_Unit alone.
    OneTargetInView();
    for (const Case& c : cases)
    {
        Launcher().lockedTargets.clear();
        Launcher().lockTimer = 0.0f;
        Place("Target_Unit", c.at);
        HoldLock(KEY_HELD);
        Step();
        EXPECT_EQ(Launcher().lockedTargets.size(), c.locked ? 1u : 0u) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // A lock whose target leaves the range loses it and its marker.
    Place("Target_Unit", Vec3(0.0f, 0.0f, 100.0f));
    Launcher().lockedTargets.clear();
    Launcher().lockTimer = 0.0f;
    // The button is still held from the last case, so this step takes the lock.
    Step();
    ASSERT_EQ(Launcher().lockedTargets.size(), 1u);
    // Up rather than released: a release would launch, and a held button could lock again. This
    // leaves only the upkeep of existing locks to be seen.
    HoldLock(KEY_UP);
    Place("Target_Unit", Vec3(0.0f, 0.0f, 60000.0f));
    Step();
    EXPECT_TRUE(Launcher().lockedTargets.empty());
    EXPECT_FALSE(RecordOf(Launcher().targetMarkerObject, 0).active);
}

TEST_F(C_WeaponNebulusTest, ReleaseSendsPairsBackwardsUpAndAsideWithSeededJitter)
{
    HoldLock(KEY_HELD);
    Step(2);
    ASSERT_EQ(Launcher().lockedTargets.size(), 2u);
    GameSrand(7);
    std::vector<float> draws;
    // Twelve draws serve two locks with two missiles each and three axes per missile. Each draw
    // from 0 to 1 is stretched to the range -15 to 15.
    for (int i = 0; i < 12; ++i) draws.push_back(15.0f * (2.0f * GameRand01() - 1.0f));
    // Seeding again makes the release consume the very sequence recorded above. A draw added or
    // reordered in the launch code breaks the match.
    GameSrand(7);
    HoldLock(KEY_RELEASED);
    Step();
    EXPECT_TRUE(Launcher().bHoming);
    EXPECT_FALSE(Launcher().lockArmed);
    // The price of 90 is per release and not per lock: two locks here and none in the next test
    // both leave 10.
    EXPECT_FLOAT_EQ(Energy().energyLevel, 10.0f);
    EXPECT_FALSE(Energy().drainHold);
    EXPECT_FALSE(RecordOf(Launcher().targetMarkerObject, 0).active);
    EXPECT_EQ(Find<C_Sound>(GUN_OBJECT)->audioName, "NebulusShoot");
    // The side depends on the lock: slot 0 goes left and slot 1 right, and both missiles of a pair
    // share the direction.
    const Vec3 base[2] = {{-50.0f, 75.0f, -50.0f}, {50.0f, 75.0f, -50.0f}};
    for (int m = 0; m < 2; ++m)
    {
        EXPECT_TRUE(Active(Missiles(m)));
        for (int k = 0; k < 2; ++k)
        {
            // Draws run through all slots of the first missile object before the second. For m = 1
            // and k = 0 the offset is 6, so z takes draw 6, y draw 7 and x draw 8.
            const size_t d = static_cast<size_t>((m * 2 + k) * 3);
            // The draws go to z, then y, then x.
            const Vec3 expected = base[k] + Vec3(draws[d + 2], draws[d + 1], draws[d]);
            const Vec3 v = BodyOf(Missiles(m), k).velocity;
            EXPECT_NEAR(v.x, expected.x, 1e-3f);
            EXPECT_NEAR(v.y, expected.y, 1e-3f);
            EXPECT_NEAR(v.z, expected.z, 1e-3f);
            EXPECT_TRUE(RecordOf(Missiles(m), k).active);
        }
        EXPECT_FALSE(RecordOf(Missiles(m), 2).active);
    }
}

TEST_F(C_WeaponNebulusTest, ReleaseWithoutTargetsSpendsAndBlocksLocksForTheFlight)
{
    Camera().viewProjection = Mat4(); // Nothing in view
    LockAndRelease(1);
    EXPECT_TRUE(Launcher().bHoming);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 10.0f);
    // Refilled so that the running flight is the only thing left that can refuse a lock.
    Energy().energyLevel = 100.0f;
    Camera().viewProjection = PerspectiveMatrix(60.0f, 16.0f / 9.0f, 1.0f)
                                  .Multiply(LookAtMatrix(Vec3(), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)));
    HoldLock(KEY_HELD);
    Step(238); // No lock during the 4 s of flight
    EXPECT_TRUE(Launcher().bHoming);
    EXPECT_TRUE(Launcher().lockedTargets.empty());
    // 238 frames are 3.97 s and 242 are 4.03 s. The gap around 4 s leaves room for rounding in the
    // summed frame times.
    Step(4);
    EXPECT_FALSE(Launcher().bHoming);
    // The button was held throughout, so locking resumes without a new press.
    EXPECT_FALSE(Launcher().lockedTargets.empty());
}

TEST_F(C_WeaponNebulusTest, EachMissileStrikesOnceAndGetsNoForceOnItsAimPoint)
{
    OneTargetInView();
    Place("Target_Unit", Vec3(25.0f, 0.0f, 3000.0f));
    // Enough health to survive several strikes of 50, so a second one would show as 400 instead of
    // ending the target.
    Find<C_UnitVital>("Target_Unit")->maxHP = 500.0f;
    Find<C_UnitVital>("Target_Unit")->healthPoint = 500.0f;
    LockAndRelease(1);
    ASSERT_EQ(Launcher().lockedTargets.size(), 1u);
    InstanceTransform& missile = RecordOf(Missiles(0), 0);
    // Placed on the aim point itself, where distance is zero and no direction exists.
    missile.position = Vec3(25.0f, 0.0f, 3000.0f);
    missile.rotation = Vec3(10.0f, 20.0f, 0.0f);
    // Launch velocity and old force are cleared, so whatever is read afterwards was written by the
    // next step.
    BodyOf(Missiles(0), 0).velocity = Vec3();
    BodyOf(Missiles(0), 0).force = Vec3();
    Step();
    EXPECT_FLOAT_EQ(Vital("Target_Unit").healthPoint, 450.0f);
    EXPECT_TRUE(missile.pending); // Its burst plays
    EXPECT_TRUE(Finite(BodyOf(Missiles(0), 0).force));
    EXPECT_FLOAT_EQ(Length(BodyOf(Missiles(0), 0).force), 0.0f);
    EXPECT_FLOAT_EQ(missile.rotation.y, 20.0f);
    Step(5);
    EXPECT_FLOAT_EQ(Vital("Target_Unit").healthPoint, 450.0f) << "a retiring missile struck again";
}

TEST_F(C_WeaponNebulusTest, MissilesSteerAndFlyStraightAtTargetsWithoutBodies)
{
    LockAndRelease(3);
    ASSERT_EQ(Launcher().lockedTargets.size(), 3u);
    // An axis of length 2 shows that the straight push is normalised: the force checked below is
    // 2500 x FRAME, not twice that.
    RecordOf(Missiles(0), 2).axisZ = Vec3(0.0f, 0.0f, 2.0f);
    Step();
    // Towards the module's raised point, and straight on for the target without a body.
    const Vec3 toModule = Vec3(-25.0f, 2000.0f, 4000.0f) - RecordOf(Missiles(1), 1).position;
    const Vec3 force = BodyOf(Missiles(1), 1).force;
    // The dot product over both lengths is the cosine of the angle between them, so 1 means the
    // same direction whatever the distance.
    EXPECT_NEAR(Dot(force, toModule) / (Length(force) * Length(toModule)), 1.0f, 1e-4f);
    EXPECT_NEAR(Length(force), 2500.0f * FRAME, 1e-2f);
    EXPECT_NEAR(BodyOf(Missiles(0), 2).force.z, 2500.0f * FRAME, 1e-2f);
    EXPECT_TRUE(Get<C_SoundInstance>(Missiles(1))->voices[1].pending);
}

TEST_F(C_WeaponNebulusTest, SwarmMemberAndBothMissilesOfItsPairVanishWithoutDamage)
{
    OneTargetInView();
    // All three single targets are now behind the camera, which leaves the swarm member as the
    // only candidate.
    Place("Target_Unit", Vec3(0.0f, 0.0f, -3000.0f));
    PlaceSwarmMember(1, Vec3(0.0f, 0.0f, 2000.0f), 100.0f);
    LockAndRelease(1);
    ASSERT_EQ(Launcher().lockedTargets.size(), 1u);
    EXPECT_EQ(Launcher().lockedTargets[0].instance, 1);
    // Only the first missile of the pair is brought to the member. The second is still near its
    // start, yet its slot must be freed too.
    RecordOf(Missiles(0), 0).position = Vec3(0.0f, 0.0f, 2000.0f);
    Step();
    EXPECT_TRUE(Get<C_TransformInstance>(Index("Swarm"))->IsInstanceFree(1));
    EXPECT_TRUE(Get<C_TransformInstance>(Missiles(0))->IsInstanceFree(0));
    EXPECT_TRUE(Get<C_TransformInstance>(Missiles(1))->IsInstanceFree(0));
}

TEST_F(C_WeaponNebulusTest, AsteroidsExplodeMissilesAndTheFlightEndsInExplosions)
{
    OneTargetInView();
    LockAndRelease(1);
    Place("Rock", RecordOf(Missiles(0), 0).position);
    Get<C_ColliderInstance>(Missiles(0))->UpdateInstanceShapes(0);
    RecordOf(Missiles(1), 0).position = Vec3(0.0f, 0.0f, -1000.0f);
    // The position was written directly, so the matrices and then the collision shapes must be
    // refreshed, in that order, or the missile would still be tested at its old place.
    Get<C_TransformInstance>(Missiles(1))->UpdateInstanceMatrices(0);
    Get<C_ColliderInstance>(Missiles(1))->UpdateInstanceShapes(0);
    Step();
    EXPECT_TRUE(Get<C_TransformInstance>(Missiles(0))->IsInstanceFree(0));
    EXPECT_EQ(Get<C_SoundInstance>(Missiles(0))->audioName, "ExplosionSmall");
    // The rock is taken away so that the surviving missile can end only with the flight.
    Place("Rock", Vec3(0.0f, 0.0f, -90000.0f));
    // A rock ends just the missile it touches, unlike a struck swarm member, which takes the whole
    // pair with it.
    EXPECT_FALSE(Get<C_TransformInstance>(Missiles(1))->IsInstanceFree(0));
    Step(242);
    EXPECT_FALSE(Launcher().bHoming);
    EXPECT_TRUE(Launcher().lockedTargets.empty());
    EXPECT_TRUE(Get<C_TransformInstance>(Missiles(1))->IsInstanceFree(0));
    EXPECT_EQ(Get<C_SoundInstance>(Missiles(1))->audioName, "ExplosionSmall");
}

TEST_F(C_WeaponNebulusTest, UnlockComesFromTheSavedGame)
{
    // True comes first, so the second pass also proves that Initialize overwrites an unlocked
    // state with false.
    for (const bool saved : {true, false})
    {
        levels->progress.bNebulus = saved;
        Launcher().Initialize();
        EXPECT_EQ(Launcher().nebulusUnlocked, saved);
    }
}

TEST_F(C_WeaponNebulusTest, HugeMaxcountIsBoundedWithALine)
{
    C_WeaponNebulus probe(Index(GUN_OBJECT), 0, Json::Value(), Json::Value());
    probe.config["maxcount"] = 100000;
    // 1e39 is beyond the range of a float, so the key is refused and the delay keeps its default.
    // Each of the two bad keys adds one line.
    probe.config["delay"] = 1e39;
    probe.Load();
    EXPECT_EQ(probe.maxcount, C_WeaponNebulus::MAX_LOCKS);
    EXPECT_FLOAT_EQ(probe.delay, 0.01f);
    EXPECT_EQ(lines.size(), 2u);
}
