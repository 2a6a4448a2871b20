// The time-dilation gun on the weapon fixture: the field's radius frame by frame, its pulse
// in raw time, what it slows (and the ship it never slows), the list of slowed targets and
// their offsets at the end, the order of Fire's refusals, the audio dilation mode with the
// ship inside and outside, a long ring, a field cut short by a level switch, and bad keys.
#include "FieldWeaponFixture.h"
#include "audio/AudioManager.h"
#include "physics/C_RigidBody.h"
#include "weapons/C_WeaponTimeDilationGun.h"

namespace
{
using SlowedTarget = C_WeaponTimeDilationGun::SlowedTarget;

// Drives the gun by hand, with direct Fire and Update calls of one frame each, and checks the
// state left in the gun's fields, the shells' records and the targets' components. A test mounts a
// gun, puts targets at distances picked against the known radius of each frame, fires, then steps
// or runs the field to its end. The radius sequence 250, 457.5, 672.5, 895, 1125 is shared
// knowledge here: a change to the growth shifts what is inside on a given frame in several tests.
class C_WeaponTimeDilationGunTest : public FieldWeaponFixture
{
protected:
    void SetUp() override
    {
        // The ship is parked far outside the largest radius, so it affects a test only when that
        // test moves it back. The energy of 100 covers ten shots at the cost of 10 that Mount sets
        // by default.
        WeaponFixture::SetUp();
        Energy().energyLevel = 100.0f;
        MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, -90000.0f), 10.0f);
    }

    C_WeaponTimeDilationGun& Mount(const std::string& settings = R"({"velocity": 0, "onFireEnergyCost": 10})")
    {
        const int object = MountSpecial(CT_WeaponTimeDilationGun, settings);
        return *Get<C_WeaponTimeDilationGun>(object);
    }

    bool DilationMode() { return engine.app->audioManager->dilationMode; }

    // Frames until the field ends, the radius after each; at most limit frames.
    std::vector<float> RunField(C_WeaponTimeDilationGun& gun, int limit = 600)
    {
        // Reads state slot 0 only, so it suits a field fired as the gun's first shot. The limit of
        // 600 frames is 10 seconds, twice the default field life, and stops the loop if a field
        // fails to end.
        std::vector<float> radii;
        while (gun.fieldAlive && static_cast<int>(radii.size()) < limit)
        {
            gun.Update(FRAME);
            radii.push_back(gun.fieldStates[0].radius);
        }
        return radii;
    }

    // An object with only the given component pair: a dilatable transform, or a dilatable
    // instanced object with one live record.
    int MakeDilatable(const std::string& name, bool instanced, const Vec3& at, float size)
    {
        // The object gets no collider and no rigid body, so the dilatable flag is the only thing
        // by which the gun can pick it up.
        const int object = om->CreateObject(name, "", "", "", "");
        if (!instanced)
        {
            om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
            C_Transform* transform = Get<C_Transform>(object);
            transform->dilatable = true;
            transform->position = at;
            transform->scale = Vec3(size, size, size);
            return object;
        }
        om->AddComponent(object, CT_TransformInstance, ParseJson(R"({"maxcount": 2})"), Json::Value());
        C_TransformInstance* records = Get<C_TransformInstance>(object);
        // Load comes before instances[0] is touched, and the scale is set after LiveInstance
        // because that assignment replaces the whole record.
        records->Load();
        records->dilatable = true;
        records->instances[0] = LiveInstance(at);
        records->instances[0].scale = Vec3(size, size, size);
        return object;
    }
};
} // namespace

TEST_F(C_WeaponTimeDilationGunTest, TheFieldGrowsHoldsAndCollapsesFrameByFrame)
{
    C_WeaponTimeDilationGun& gun = Mount();
    ASSERT_TRUE(gun.Fire());
    const std::vector<float> radii = RunField(gun);
    // Guards the fixed indices up to 18 below, since the vector's operator[] does not check its
    // range.
    ASSERT_GE(radii.size(), 20u);
    EXPECT_FLOAT_EQ(radii[0], 250.0f);
    EXPECT_FLOAT_EQ(radii[1], 457.5f);
    EXPECT_FLOAT_EQ(radii[2], 672.5f);
    EXPECT_LT(radii[17], 5000.0f);
    EXPECT_FLOAT_EQ(radii[18], 5132.5f); // One step past EffectRadius, then it holds
    // Exact comparison works because the radius is left untouched while the field holds.
    const auto held = std::count(radii.begin(), radii.end(), 5132.5f);
    // The last second collapses in 13 frames, with steps from 350 up by 7.5.
    const size_t collapse = radii.size() - static_cast<size_t>(18 + held);
    // Thirteen steps sum to 13 * 350 + 7.5 * 78 = 5135, just past 5132.5; after twelve, 437.5 is
    // still left.
    EXPECT_EQ(collapse, 13u);
    EXPECT_FLOAT_EQ(radii[static_cast<size_t>(18 + held)], 5132.5f - 350.0f);
    EXPECT_LE(radii.back(), 0.0f);
    // Growth and hold together fill the 5 second life up to its last second, hence 4 seconds, with
    // two frames of tolerance for rounding in the countdown.
    EXPECT_NEAR(static_cast<float>(radii.size() - collapse) * FRAME, 4.0f, 2.0f * FRAME);
    for (const int shell : gun.fieldObjects) EXPECT_FALSE(Get<C_TransformInstance>(shell)->instances[0].active);
    EXPECT_FALSE(Active(gun.effectGroups[0][0]));
}

// Two updates bring the radius to its second value, which each shell takes as its scale on all
// three axes. The glow turns about y, the other two about x in opposite directions.
TEST_F(C_WeaponTimeDilationGunTest, TheShellsTakeTheRadiusAndTurnEachFrame)
{
    C_WeaponTimeDilationGun& gun = Mount();
    ASSERT_TRUE(gun.Fire());
    gun.Update(FRAME);
    gun.Update(FRAME);
    const InstanceTransform& glow = Get<C_TransformInstance>(gun.fieldObjects[0])->instances[0];
    const InstanceTransform& first = Get<C_TransformInstance>(gun.fieldObjects[1])->instances[0];
    const InstanceTransform& second = Get<C_TransformInstance>(gun.fieldObjects[2])->instances[0];
    for (const InstanceTransform* shell : {&glow, &first, &second})
    {
        EXPECT_TRUE(shell->active);
        ExpectVec3Near(shell->scale, Vec3(457.5f, 457.5f, 457.5f));
    }
    EXPECT_NEAR(glow.rotation.y, 0.1f, 1e-4f);
    EXPECT_NEAR(first.rotation.x, 0.1f, 1e-4f);
    EXPECT_NEAR(second.rotation.x, -0.1f, 1e-4f);
    EXPECT_TRUE(Active(gun.effectGroups[0][1]));
}

TEST_F(C_WeaponTimeDilationGunTest, ThePulseFallsInAQuarterSecondOfAThreeQuarterCycleInRawTime)
{
    const struct
    {
        float t;
        float pulse;
    } cases[] = {{-1.0f, 500.0f}, {0.0f, 500.0f}, {0.125f, 125.0f}, {0.1875f, 31.25f}, {0.25f, 0.0f}, {0.6f, 0.0f}};
    // The expected values lie on 500 * (1 - 4t)^2: at 0.125 that is 500 * 0.25 = 125, at 0.1875 it
    // is 500 * 0.0625 = 31.25. Times below 0 give the full 500 and times past 0.25 give 0.
    for (const auto& k : cases) EXPECT_NEAR(C_WeaponTimeDilationGun::PulseValue(k.t), k.pulse, 1e-3f) << k.t;

    C_WeaponTimeDilationGun& gun = Mount();
    SetTimeScale(0.5f);
    ASSERT_TRUE(gun.Fire());
    // Update receives raw seconds and scales them itself, so a step of 0.1 at time scale 0.5 takes
    // only 0.05 off the cooldown and the lifetime.
    gun.Update(0.1f);
    EXPECT_FLOAT_EQ(gun.pulseClock, 0.1f);                     // Raw time
    EXPECT_FLOAT_EQ(gun.cooldown, 0.25f - 0.05f);              // Scaled time
    EXPECT_FLOAT_EQ(gun.projectileLifetimes[0], 5.0f - 0.05f); // Scaled time
    for (int i = 0; i < 6; ++i) gun.Update(0.1f);
    EXPECT_FLOAT_EQ(gun.pulseClock, 0.7f);
    // The clock would reach 0.8; it restarts at exactly 0 and does not carry the extra 0.05 into
    // the new cycle.
    gun.Update(0.1f);
    EXPECT_FLOAT_EQ(gun.pulseClock, 0.0f); // Past 0.75: a new cycle
    SetPaused(true);
    gun.Update(0.1f);
    EXPECT_FLOAT_EQ(gun.pulseClock, 0.0f);
}

// Targets are placed against the third radius, 672.5: centres at 300, 400 and 500 are inside,
// while the object of size 100 at 1000 is out. The unit and swarm member 1 are reached on the
// second frame and met again on the third, so a list that added them twice would show.
TEST_F(C_WeaponTimeDilationGunTest, TheFourSlowCasesHoldEachTargetOnceAndTheShipIsNeverSlowed)
{
    C_WeaponTimeDilationGun& gun = Mount();
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, 100.0f), 10.0f);
    Find<C_Collider>("Target_Unit")->weaponOwner = 0; // Case 1, inside
    MoveObject("Target_Unit", Vec3(0.0f, 0.0f, 400.0f), 10.0f);
    MoveObject("Target_Shielded", Vec3(0.0f, 90000.0f, 0.0f), 10.0f); // Dilatable, far away
    Find<C_Transform>("Target_Shielded")->dilatable = true;
    Find<C_ColliderInstance>("Swarm")->weaponOwner = 0; // Case 2
    PlaceSwarmMember(1, Vec3(0.0f, 300.0f, 0.0f), 10.0f);
    PlaceSwarmMember(2, Vec3(0.0f, 9000.0f, 0.0f), 10.0f);
    const int records = MakeDilatable("Dilatable_Records", true, Vec3(0.0f, 0.0f, -500.0f), 300.0f); // Case 3
    const int far = MakeDilatable("Dilatable_Far", false, Vec3(0.0f, 0.0f, -1000.0f), 100.0f);       // Case 4, out
    const int near = MakeDilatable("Dilatable_Near", false, Vec3(0.0f, 0.0f, -500.0f), 300.0f);      // Case 4, in
    ASSERT_TRUE(gun.Fire());
    // Set after Fire and partway down the pulse, so the offsets compared below are neither 0 nor
    // the full 500.
    gun.pulseClock = 0.125f;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Put back to 1 before each update, so the 0.2 read after the loop can only come from the
        // third one.
        Find<C_RigidBody>("Target_Unit")->timeScale = 1.0f;
        gun.Update(FRAME); // Radius 250, 457.5, 672.5
    }
    // Three updates but two frame lengths: the offsets are written from the clock as it stood
    // before that update's advance. The value is about 67.2.
    const float pulse = C_WeaponTimeDilationGun::PulseValue(0.125f + 2.0f * FRAME);
    EXPECT_FLOAT_EQ(Find<C_RigidBody>("Target_Unit")->timeScale, 0.2f);
    EXPECT_NEAR(Find<C_Transform>("Target_Unit")->shaderOffset, pulse, 1e-3f);
    EXPECT_FLOAT_EQ(Find<C_Transform>("Target_Unit")->timeScale, 1.0f); // Not dilatable
    // This object stands 90000 away and is slowed all the same: with a collider present, the
    // dilatable transform is expected to slow at any distance. Dilatable_Far, which has no
    // collider, is judged by distance.
    EXPECT_FLOAT_EQ(Find<C_Transform>("Target_Shielded")->timeScale, 0.2f);
    EXPECT_FLOAT_EQ(Find<C_RigidBody>("Target_Shielded")->timeScale, 1.0f); // Kind 2
    EXPECT_FLOAT_EQ(Find<C_RigidBody>(PLAYER_SHIP_OBJECT)->timeScale, 1.0f);
    EXPECT_FLOAT_EQ(Find<C_Transform>(PLAYER_SHIP_OBJECT)->shaderOffset, 0.0f);
    const int swarm = Index("Swarm");
    EXPECT_FLOAT_EQ(Get<C_RigidBodyInstance>(swarm)->bodies[1].timeScale, 0.2f);
    EXPECT_NEAR(Get<C_TransformInstance>(swarm)->instances[1].offset, pulse, 1e-3f);
    EXPECT_FLOAT_EQ(Get<C_RigidBodyInstance>(swarm)->bodies[2].timeScale, 1.0f);
    EXPECT_FLOAT_EQ(Get<C_TransformInstance>(records)->instances[0].timeScale, 0.2f);
    EXPECT_FLOAT_EQ(Get<C_Transform>(far)->timeScale, 1.0f);
    EXPECT_FLOAT_EQ(Get<C_Transform>(near)->timeScale, 0.2f);
    // An index of -1 marks a whole object; otherwise it is the record's index in the swarm.
    // Targets reached only through the dilatable flag are not listed.
    const std::vector<SlowedTarget> held = {{Index("Target_Unit"), -1}, {swarm, 1}};
    EXPECT_EQ(gun.slowedTargets, held);

    // The end of the field zeroes the offsets of the listed targets but leaves the list itself
    // filled; Initialize is what empties it.
    RunField(gun);
    EXPECT_FLOAT_EQ(Find<C_Transform>("Target_Unit")->shaderOffset, 0.0f);
    EXPECT_FLOAT_EQ(Get<C_TransformInstance>(swarm)->instances[1].offset, 0.0f);
    EXPECT_EQ(gun.slowedTargets, held); // Kept, each once
}

TEST_F(C_WeaponTimeDilationGunTest, FireRefusesInItsOrderAndPaysBeforeTheCooldown)
{
    // A firerate of 10 outlasts the field's 2 seconds, so about 8 seconds of cooldown remain when
    // the field ends and the last refusal can be reached. The ring has one slot: 2 / 10 cut to 0,
    // plus 1.
    C_WeaponTimeDilationGun& gun = Mount(R"({"firerate": 10, "secondarylifespan": 2, "onFireEnergyCost": 10})");
    EXPECT_EQ(gun.ringSize, 1);
    Energy().energyLevel = 5.0f;
    EXPECT_FALSE(gun.Fire()); // Energy short
    EXPECT_EQ(Find<C_Sound>("SevrinaEnergy")->audioName, "VO-NotEnoughEnergy");
    EXPECT_FALSE(DilationMode());

    Energy().energyLevel = 100.0f;
    ASSERT_TRUE(gun.Fire());
    EXPECT_EQ(SpecialSound().audioName, "TimeDilation");
    EXPECT_TRUE(SpecialSound().play);
    EXPECT_FALSE(SpecialSound().playedOnce);
    EXPECT_TRUE(DilationMode());
    EXPECT_FLOAT_EQ(Energy().energyLevel, 90.0f);
    EXPECT_FALSE(gun.Fire()); // A field lives: free refusal
    EXPECT_FLOAT_EQ(Energy().energyLevel, 90.0f);

    RunField(gun);
    EXPECT_FALSE(DilationMode());
    ASSERT_GT(gun.cooldown, 0.0f);
    // The energy goes 100, 90, 90, 80: a living field refuses before payment, the cooldown after
    // it.
    EXPECT_FALSE(gun.Fire()); // Meant: paid, nothing placed
    EXPECT_FLOAT_EQ(Energy().energyLevel, 80.0f);
    EXPECT_FALSE(gun.fieldAlive);
}

// ringIndex serves as the shot counter, since each placed field moves it on by one.
TEST_F(C_WeaponTimeDilationGunTest, APressPlacesTheFieldAtTheWeaponOnce)
{
    C_WeaponTimeDilationGun& gun = Mount();
    PlaceWeapon(Vec3(10.0f, 20.0f, 30.0f), SPECIAL_OBJECT);
    PressRight(true);
    gun.Update(FRAME);
    ASSERT_TRUE(gun.fieldAlive);
    EXPECT_EQ(gun.ringIndex, 1);
    for (const int shell : gun.fieldObjects)
        ExpectVec3Near(Get<C_TransformInstance>(shell)->instances[0].position, Vec3(10.0f, 20.0f, 30.0f));
    PressRight(false); // Held: no repeat
    // Clears the two other reasons for a refusal, a living field and the cooldown, so only the
    // held button can explain why no shot follows. The holstered case below relies on the same
    // cleared state.
    gun.fieldAlive = false;
    gun.cooldown = 0.0f;
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 1);
    Object(Index(SPECIAL_OBJECT)).pendingDestroy = true; // Holstered
    PressRight(true);
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 1);
}

TEST_F(C_WeaponTimeDilationGunTest, TheDilationModeFollowsTheShipInAndOut)
{
    C_WeaponTimeDilationGun& gun = Mount();
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, 1000.0f), 10.0f);
    ASSERT_TRUE(gun.Fire());
    // Fire switches the mode on at once, wherever the ship is; the next Update corrects it by
    // distance.
    EXPECT_TRUE(DilationMode());
    gun.Update(FRAME); // Radius 250: outside
    EXPECT_FALSE(DilationMode());
    for (int frame = 0; frame < 4; ++frame) gun.Update(FRAME); // 1125: inside
    EXPECT_TRUE(DilationMode());
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, 80000.0f), 10.0f);
    gun.Update(FRAME);
    EXPECT_FALSE(DilationMode());
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, 1000.0f), 10.0f);
    gun.Update(FRAME);
    EXPECT_TRUE(DilationMode());
    // The eleventh collapse step takes the radius from 1295 to 870, so the ship at 1000 is left
    // outside two frames before the field ends.
    RunField(gun); // The collapse passes the ship, then the end
    EXPECT_FALSE(DilationMode());
}

TEST_F(C_WeaponTimeDilationGunTest, ALongRingGivesEveryShellARecordPerSlot)
{
    C_WeaponTimeDilationGun& gun = Mount(R"({"firerate": 0.05, "secondarylifespan": 5})");
    // One slot more than the life divided by the firerate: 5 / 0.05 = 100, plus 1.
    EXPECT_EQ(gun.ringSize, 101);
    for (const int shell : gun.fieldObjects) EXPECT_EQ(Get<C_TransformInstance>(shell)->instances.size(), 101u);
    // Starts on the last slot, so a single shot covers both the highest record index and the wrap
    // back to 0.
    gun.ringIndex = 100;
    ASSERT_TRUE(gun.Fire());
    gun.Update(FRAME);
    for (const int shell : gun.fieldObjects)
    {
        EXPECT_TRUE(Get<C_TransformInstance>(shell)->instances[100].active);
        EXPECT_FLOAT_EQ(Get<C_TransformInstance>(shell)->instances[100].scale.x, 250.0f);
    }
    EXPECT_EQ(gun.ringIndex, 0);
}

// Deinitialize has to turn the audio mode off by itself, as no further Update will do it. Once
// Initialize has run too, nothing of the old field remains, including the target's offset.
TEST_F(C_WeaponTimeDilationGunTest, DeinitializingMidFieldSwitchesTheModeOffAndInitializeClearsTheField)
{
    C_WeaponTimeDilationGun& gun = Mount();
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, 100.0f), 10.0f);
    Find<C_Collider>("Target_Unit")->weaponOwner = 0;
    MoveObject("Target_Unit", Vec3(0.0f, 0.0f, 200.0f), 10.0f);
    ASSERT_TRUE(gun.Fire());
    gun.Update(FRAME);
    ASSERT_TRUE(DilationMode());
    // The first update writes the pulse at clock 0, the full 500, to the unit at 200, inside the
    // radius of 250.
    ASSERT_GT(Find<C_Transform>("Target_Unit")->shaderOffset, 0.0f);
    gun.Deinitialize();
    EXPECT_FALSE(DilationMode());
    gun.Initialize();
    EXPECT_FALSE(gun.fieldAlive);
    EXPECT_FLOAT_EQ(gun.cooldown, 0.0f);
    EXPECT_FLOAT_EQ(gun.pulseClock, 0.0f);
    EXPECT_TRUE(gun.slowedTargets.empty());
    EXPECT_FLOAT_EQ(Find<C_Transform>("Target_Unit")->shaderOffset, 0.0f);
    EXPECT_FALSE(Get<C_TransformInstance>(gun.fieldObjects[0])->instances[0].active);
    EXPECT_TRUE(gun.Fire()); // Not blocked by the old field
}

TEST_F(C_WeaponTimeDilationGunTest, ALevelSwitchMidFieldLeavesTheMusicUnfiltered)
{
    C_WeaponTimeDilationGun& gun = Mount();
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, 100.0f), 10.0f);
    ASSERT_TRUE(gun.Fire());
    gun.Update(FRAME);
    ASSERT_TRUE(DilationMode());
    // The level switch's steps, without the fade.
    levels->InitOnSpawn = false;
    // The mode must already be off after this call, because the gun was built at run time and does
    // not come back with the reloaded level to switch it off later.
    om->DeinitializeAll();
    EXPECT_FALSE(DilationMode()); // Before the next level starts its music
    engine.app->ClearLevel();
    engine.app->LoadLevel();
    engine.app->StartLevel();
    EXPECT_LT(Index(SPECIAL_OBJECT), 0);
    EXPECT_FALSE(DilationMode());
}

// Each bad value is turned down on its own and the good key beside them still counts: the ring is
// 5 / 0.25 = 20, plus 1, using the kept firerate. 1e39 is a valid double but exceeds the largest
// float, about 3.4e38.
TEST_F(C_WeaponTimeDilationGunTest, BadKeysKeepTheirDefaultsWithALine)
{
    C_WeaponTimeDilationGun& gun =
        Mount(R"({"firerate": 0, "EffectRadius": 1e39, "SlowCoefficient": "slow", "secondarylifespan": 5})");
    EXPECT_FLOAT_EQ(gun.firerate, 0.25f);
    EXPECT_FLOAT_EQ(gun.EffectRadius, 5000.0f);
    EXPECT_FLOAT_EQ(gun.SlowCoefficient, 0.2f);
    EXPECT_EQ(gun.ringSize, 21);
    EXPECT_EQ(Lines("Weapon : \"Character_WeaponSpecial\" key \"firerate\" value 0 is not positive, kept 0.250000"), 1);
    EXPECT_EQ(
        Lines("Weapon : \"Character_WeaponSpecial\" key \"EffectRadius\" value 1e+39 is not finite, kept 5000.000000"),
        1);
    EXPECT_EQ(Lines("JSON: \"SlowCoefficient\" is not a number, default kept"), 1);
}

TEST_F(C_WeaponTimeDilationGunTest, AHugeRingIsBoundedWithALine)
{
    levels->InitOnSpawn = true;
    const int object = om->CreateObject("Huge_Field", "", "", "", "");
    om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
    // 1e-30 is positive and fits a float, so it passes the key checks, yet 5 / 1e-30 is far beyond
    // the range of an int. The bound has to apply before the quotient becomes a slot count. The
    // message shows 0.000000 because six decimals cannot hold the value.
    const Json::Value config = ParseJson(R"({"firerate": 1e-30, "secondarylifespan": 5})");
    om->AddComponent(object, CT_WeaponTimeDilationGun, config, config);
    C_WeaponTimeDilationGun& gun = *Get<C_WeaponTimeDilationGun>(object);
    gun.Load();
    EXPECT_EQ(gun.ringSize, C_WeaponBase::MAX_RING_SLOTS);
    EXPECT_EQ(
        Lines("Weapon : \"Huge_Field\" ring of secondarylifespan 5.000000 / firerate 0.000000 bounded to 2048 slots"),
        1);
    // No owner: nothing is placed.
    gun.Initialize();
    EXPECT_FALSE(gun.Fire());
}
