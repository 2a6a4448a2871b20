// The singularity gun on the weapon fixture: its ring, a shot stopped by a strike or by its
// flight time, the swell and the shrink, the pull on bodies and swarm members, damage in the
// core on every frame (a boss less), members retired there, what it passes over (pending
// objects, unreleased shields, the ship's own side), its firing, and bad keys.
#include "FieldWeaponFixture.h"
#include "combat/C_UnitVital.h"
#include "graphics/C_Mesh.h"
#include "physics/C_RigidBody.h"
#include "weapons/C_WeaponSingularityGun.h"

namespace
{
class C_WeaponSingularityGunTest : public FieldWeaponFixture
{
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        Energy().energyLevel = 100.0f;
        // The pull reaches 10000 by default, so the ship is parked far outside it unless a test
        // brings it in.
        MoveObject(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, -90000.0f), 10.0f);
        for (const char* unit : {"Target_Unit", "Target_Friend", "Target_Shielded"})
        {
            // The core takes 10 per frame; with 1000 the units last through every stepped frame
            // and the loss can be read exactly.
            Find<C_UnitVital>(unit)->maxHP = 1000.0f;
            Find<C_UnitVital>(unit)->healthPoint = 1000.0f;
        }
    }

    C_WeaponSingularityGun& Mount(const std::string& settings = R"({"velocity": 6000, "lifespan": 7,
                                                                   "onFireEnergyCost": 5})")
    {
        return *Get<C_WeaponSingularityGun>(MountSpecial(CT_WeaponSingularityGun, settings));
    }

    // Gives the live record of a slot. The tests both read it and write positions through it.
    InstanceTransform& ShotOf(C_WeaponSingularityGun& gun, int slot)
    {
        return Get<C_TransformInstance>(gun.projectileObject)->instances[static_cast<size_t>(slot)];
    }

    // A shot fired and turned into a singularity at centre at once.
    C_WeaponSingularityGun& SingularityAt(const Vec3& centre)
    {
        C_WeaponSingularityGun& gun = Mount();
        // An ASSERT would not compile here, since it returns from a function without a value and
        // this one returns the gun.
        EXPECT_TRUE(gun.Fire());
        ShotOf(gun, 0).position = centre;
        // The sign of the flight lifetime is the switch: zero or more means still flying, below
        // zero means the shot has stopped and acts as a singularity from the next update.
        gun.projectileLifetimes[0] = -1.0f;
        return gun;
    }

    float Health(const char* unit) { return Find<C_UnitVital>(unit)->healthPoint; }
    // The force adds up over updates, because these tests never run the body's late update that
    // clears it. A test that wants one frame's share resets it first.
    Vec3 Pull(const char* unit) { return Find<C_RigidBody>(unit)->opposingForce; }
};
} // namespace

TEST_F(C_WeaponSingularityGunTest, TheRingCoversFlightAndSingularityAndTheTwelfthShotTakesSlotZero)
{
    C_WeaponSingularityGun& gun = Mount();
    EXPECT_EQ(gun.ringSize, 11); // int((3 + 7) / 1) + 1
    EXPECT_EQ(Get<C_TransformInstance>(gun.projectileObject)->instances.size(), 11u);
    EXPECT_EQ(gun.slotLights.size(), 11u);
    EXPECT_EQ(gun.effectGroups.size(), 11u);
    for (int shot = 0; shot < 11; ++shot)
    {
        // Without this the second shot would be refused, since the gun allows one per second.
        gun.cooldown = 0.0f;
        ASSERT_TRUE(gun.Fire());
    }
    EXPECT_EQ(gun.ringIndex, 0);
    // Eleven shots at 5 each cost 55.
    EXPECT_FLOAT_EQ(Energy().energyLevel, 100.0f - 55.0f);
}

TEST_F(C_WeaponSingularityGunTest, AStrikeEndsTheFlightWithoutDamageAndTheGroupShowsAtOnce)
{
    C_WeaponSingularityGun& gun = Mount();
    PlaceSwarmMember(1, Vec3(25.0f, 0.0f, 1500.0f), 50.0f); // Instances alone do not stop it
    int frames = 0;
    ASSERT_TRUE(gun.Fire());
    // The frame limit keeps a shot that never stops from hanging the test; the range check below
    // then reports it.
    while (gun.projectileLifetimes[0] >= 0.0f && frames < 100)
    {
        gun.Update(FRAME);
        ++frames;
    }
    EXPECT_GE(frames, 28); // 100 units a frame to the unit at 3000 with radius about 100
    EXPECT_LE(frames, 30);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 1000.0f);
    EXPECT_TRUE(ShotOf(gun, 0).active);
    EXPECT_TRUE(Active(gun.effectGroups[0][0]));
    ExpectVec3Near(Get<C_Transform>(gun.effectGroups[0][0])->position, ShotOf(gun, 0).position);
    EXPECT_TRUE(Get<C_TransformInstance>(Index("Swarm"))->instances[1].active);
    // Copied by value, because ShotOf returns a reference that would follow any further movement.
    const Vec3 stopped = ShotOf(gun, 0).position;
    gun.Update(FRAME);
    ExpectVec3Near(ShotOf(gun, 0).position, stopped); // No more flight
}

TEST_F(C_WeaponSingularityGunTest, WhatStopsAFlyingShot)
{
    struct Case
    {
        const char* name;
        const char* unit; // Moved into the path at 1500
        bool pending;
        bool stops;
    };
    // Shields and the ship's own side part ways here: an unreleased shield stops the shot although
    // the singularity later leaves such a unit alone.
    const Case cases[] = {{"unreleased shield, meant", "Target_Shielded", false, true},
                          {"own side", "Target_Friend", false, false},
                          {"pending", "Target_Unit", true, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Clears the path before the unit of the case is placed. The order matters for the last
        // row, where Target_Unit is itself the one moved to 1500.
        MoveObject("Target_Unit", Vec3(0.0f, 0.0f, 90000.0f), 10.0f);
        MoveObject(k.unit, Vec3(0.0f, 0.0f, 1500.0f), 100.0f);
        Object(Index(k.unit)).pendingDestroy = k.pending;
        C_WeaponSingularityGun& gun = Mount();
        ASSERT_TRUE(gun.Fire());
        // Twenty frames carry the shot 2000 units, well past an obstacle at 1500.
        for (int frame = 0; frame < 20; ++frame) gun.Update(FRAME);
        EXPECT_EQ(gun.projectileLifetimes[0] < 0.0f, k.stops);
        Object(Index(k.unit)).pendingDestroy = false;
        MoveObject(k.unit, Vec3(0.0f, 50000.0f, 0.0f), 10.0f);
        Object(Index(SPECIAL_OBJECT)).active = false; // Only the newest gun steps
        // The gun is looked up by name, so the used one gives up its name before the next case
        // mounts another.
        Object(Index(SPECIAL_OBJECT)).name = "Retired";
    }
}

TEST_F(C_WeaponSingularityGunTest, AShotThatMissesStopsWhenItsFlightEndsAndBecomesASingularityThere)
{
    // At 600 the shot moves 10 units a frame, and half a second is 30 frames. The extra frame
    // allowed below covers rounding in the countdown.
    C_WeaponSingularityGun& gun = Mount(R"({"velocity": 600, "lifespan": 0.5})");
    MoveObject("Target_Unit", Vec3(0.0f, 50000.0f, 0.0f), 10.0f);
    ASSERT_TRUE(gun.Fire());
    int frames = 0;
    while (gun.projectileLifetimes[0] >= 0.0f && frames < 100)
    {
        gun.Update(FRAME);
        ++frames;
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    // The frame in which the flight ends still moves the shot by its full step.
    EXPECT_NEAR(ShotOf(gun, 0).position.z, 10.0f * static_cast<float>(frames), 0.01f);
    EXPECT_FLOAT_EQ(ShotOf(gun, 0).scale.x, 50.0f); // The swell starts next frame
}

TEST_F(C_WeaponSingularityGunTest, ItSwellsByAnEighthAndShrinksByAFifthPerFrameThenFreesTheSlot)
{
    // Far from every target, so only the size of the singularity changes.
    C_WeaponSingularityGun& gun = SingularityAt(Vec3(0.0f, 90000.0f, 0.0f));
    gun.Update(0.5f); // The swell ignores the frame time
    // Each frame closes an eighth of the gap to 250: 50 + 200 / 8 = 75, although this frame is
    // thirty times as long as a normal one.
    EXPECT_FLOAT_EQ(ShotOf(gun, 0).scale.x, 50.0f + 200.0f * 0.125f);
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(ShotOf(gun, 0).scale.y, 75.0f + 175.0f * 0.125f);
    // Less than one frame remains, so the next update is both the last swell and the first shrink.
    gun.singularityLifetimes[0] = 0.001f;
    const float before = ShotOf(gun, 0).scale.x;
    gun.Update(FRAME); // Swells once more, then starts to shrink
    // From 96.875 the swell reaches about 116.02, and the shrink to four fifths leaves about
    // 92.81.
    const float swollen = before + (250.0f - before) * 0.125f;
    EXPECT_FLOAT_EQ(ShotOf(gun, 0).scale.x, swollen * 0.8f);
    EXPECT_FALSE(Active(gun.effectGroups[0][0])); // Shown and hidden in the frame
    int frames = 0;
    while (ShotOf(gun, 0).active && frames < 100)
    {
        gun.Update(FRAME);
        ++frames;
    }
    // The freed record keeps its last scale. One step earlier it was still at least 0.1, so it
    // must lie between 0.08 and 0.1.
    EXPECT_LT(ShotOf(gun, 0).scale.x, 0.1f);
    EXPECT_GT(ShotOf(gun, 0).scale.x, 0.1f * 0.8f - 1e-6f);
    EXPECT_FALSE(Active(gun.slotLights[0]));
}

TEST_F(C_WeaponSingularityGunTest, ThePullReachesTargetBodiesAndTheCoreDamagesEveryFrameABossLess)
{
    const Vec3 c(0.0f, 0.0f, 5000.0f);
    MoveObject("Target_Unit", c + Vec3(100.0f, 0.0f, 0.0f), 10.0f);       // In the core
    MoveObject("Target_Shielded", c + Vec3(0.0f, 100.0f, 0.0f), 10.0f);   // Unreleased shield
    MoveObject("Target_Friend", c + Vec3(0.0f, 0.0f, 100.0f), 10.0f);     // Own side
    MoveObject(PLAYER_SHIP_OBJECT, c + Vec3(0.0f, 0.0f, -100.0f), 10.0f); // The ship itself
    const float shipHealth = Health(PLAYER_SHIP_OBJECT);
    C_WeaponSingularityGun& gun = SingularityAt(c);
    gun.Update(FRAME);
    // The opposing force acts against its sign: it points from the centre to the unit, so the unit
    // is drawn inwards. A push, as from the shock wave, has the other sign.
    ExpectVec3Near(Pull("Target_Unit"), Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 990.0f);
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 980.0f);
    ExpectVec3Near(Pull("Target_Unit"), Vec3(20.0f, 0.0f, 0.0f)); // The body clears it in its late update
    for (const char* spared : {"Target_Shielded", "Target_Friend", PLAYER_SHIP_OBJECT})
    {
        SCOPED_TRACE(spared);
        ExpectVec3Near(Pull(spared), Vec3());
    }
    EXPECT_FLOAT_EQ(Health("Target_Shielded"), 1000.0f);
    EXPECT_FLOAT_EQ(Health("Target_Friend"), 1000.0f);
    EXPECT_FLOAT_EQ(Health(PLAYER_SHIP_OBJECT), shipHealth);

    // Carrying this component is what marks the unit as a boss, and its loss falls from 10 to 1 a
    // frame: 980 becomes 979.
    om->AddComponent(Index("Target_Unit"), CT_LaserBoss, Json::Value(), Json::Value());
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 979.0f);

    MoveObject("Target_Unit", c + Vec3(2000.0f, 0.0f, 0.0f), 10.0f); // Pulled, out of the core
    // Three frames of pull have piled up by now. Starting from zero shows that the unit gets the
    // full 10 at 2000 units, with no fading over distance.
    Find<C_RigidBody>("Target_Unit")->opposingForce = Vec3();
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 979.0f);
    ExpectVec3Near(Pull("Target_Unit"), Vec3(10.0f, 0.0f, 0.0f));

    // Still within reach, but an object waiting to be destroyed must be passed over.
    Object(Index("Target_Unit")).pendingDestroy = true;
    Find<C_RigidBody>("Target_Unit")->opposingForce = Vec3();
    gun.Update(FRAME);
    ExpectVec3Near(Pull("Target_Unit"), Vec3());
}

TEST_F(C_WeaponSingularityGunTest, SwarmMembersArePulledAndRetiredInTheCoreWithoutDamage)
{
    const Vec3 c(0.0f, 0.0f, 5000.0f);
    // Moved beyond the pull, so the swarm is what this singularity works on.
    MoveObject("Target_Unit", Vec3(0.0f, 90000.0f, 0.0f), 10.0f);
    PlaceSwarmMember(0, c + Vec3(0.0f, 0.0f, 100.0f), 10.0f);   // Core
    PlaceSwarmMember(1, c + Vec3(0.0f, 0.0f, -3000.0f), 10.0f); // Pull only
    PlaceSwarmMember(2, c + Vec3(0.0f, 20000.0f, 0.0f), 10.0f); // Out of reach
    PlaceSwarmMember(3, c + Vec3(0.0f, 0.0f, 200.0f), 10.0f);   // Core, but already retiring
    const int swarm = Index("Swarm");
    C_TransformInstance& members = *Get<C_TransformInstance>(swarm);
    // Set before the update, so member 3 enters the core already retiring. It must get no pull and
    // must not be retired a second time, which is why it is still active at the end.
    members.instances[3].pending = true;
    C_WeaponSingularityGun& gun = SingularityAt(c);
    gun.Update(FRAME);
    const C_RigidBodyInstance& bodies = *Get<C_RigidBodyInstance>(swarm);
    EXPECT_FALSE(members.instances[0].active);
    // Member 0 is pulled in the same frame that retires it, so its body still holds the force.
    ExpectVec3Near(bodies.bodies[0].opposingForce, Vec3(0.0f, 0.0f, 10.0f));
    EXPECT_TRUE(members.instances[1].active);
    ExpectVec3Near(bodies.bodies[1].opposingForce, Vec3(0.0f, 0.0f, -10.0f));
    ExpectVec3Near(bodies.bodies[2].opposingForce, Vec3());
    ExpectVec3Near(bodies.bodies[3].opposingForce, Vec3());
    EXPECT_TRUE(members.instances[3].active);
}

TEST_F(C_WeaponSingularityGunTest, OnePressOneShotAndAPressInTheCooldownPaysForNothing)
{
    C_WeaponSingularityGun& gun = Mount();
    PressRight(true);
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 1);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 95.0f);
    EXPECT_EQ(SpecialSound().audioName, "Singularity");
    EXPECT_TRUE(SpecialSound().play);
    const C_Mesh& model = *Find<C_Mesh>(SPECIAL_OBJECT);
    EXPECT_EQ(model.animationName, "Shoot");
    EXPECT_FLOAT_EQ(model.animationSpeed, 3.0f);
    ExpectVec3Near(ShotOf(gun, 0).scale, Vec3(50.0f, 50.0f, 50.0f));
    EXPECT_TRUE(Active(gun.slotLights[0]));
    PressRight(false); // Held
    // The cooldown is cleared to leave the missing new press as the only reason not to fire.
    gun.cooldown = 0.0f;
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 1);
    PressRight(true); // Within the cooldown: meant to cost
    // Half a second is far more than the one frame stepped, so the gun is still cooling when the
    // press is read. The cost of 5 is taken all the same, from 95 to 90.
    gun.cooldown = 0.5f;
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 1);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 90.0f);
    // The press is still set, so the pause alone must hold back both the cost and the flying shot.
    SetPaused(true);
    const Vec3 at = ShotOf(gun, 0).position;
    gun.Update(FRAME);
    ExpectVec3Near(ShotOf(gun, 0).position, at);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 90.0f);
}

TEST_F(C_WeaponSingularityGunTest, BadKeysKeepTheirDefaultsAndAHugeRingIsBounded)
{
    // Three ways to be wrong: a number too large for a float, text where a number belongs, and a
    // rate that is not positive. The valid lifespan is accepted without a line.
    C_WeaponSingularityGun& gun = Mount(R"({"MagnetForce": 1e39, "MagnetRadius": "far", "firerate": -1,
                                           "lifespan": 7})");
    EXPECT_FLOAT_EQ(gun.MagnetForce, 10.0f);
    EXPECT_FLOAT_EQ(gun.MagnetRadius, 10000.0f);
    EXPECT_FLOAT_EQ(gun.firerate, 1.0f);
    EXPECT_EQ(
        Lines("Weapon : \"Character_WeaponSpecial\" key \"MagnetForce\" value 1e+39 is not finite, kept 10.000000"), 1);
    EXPECT_EQ(Lines("Weapon : \"Character_WeaponSpecial\" key \"firerate\" value -1 is not positive, kept 1.000000"),
              1);
    // One line for each refused key and nothing else.
    EXPECT_EQ(lines.size(), 3u);

    lines.clear();
    const int object = om->CreateObject("Huge_Singularity", "", "", "", "");
    // A rate of 1e-30 is positive and finite, so the key passes. The ring it asks for, (3 + 1) /
    // 1e-30, is far beyond an int and has to be bounded. The message shows the rate as 0.000000
    // because it prints six decimals.
    const Json::Value config = ParseJson(R"({"firerate": 1e-30, "lifespan": 1})");
    om->AddComponent(object, CT_WeaponSingularityGun, config, config);
    C_WeaponSingularityGun& huge = *Get<C_WeaponSingularityGun>(object);
    huge.Load();
    EXPECT_EQ(huge.ringSize, C_WeaponBase::MAX_RING_SLOTS);
    EXPECT_EQ(Lines("Weapon : \"Huge_Singularity\" ring of secondarylifespan + lifespan 4.000000 / firerate 0.000000 "
                    "bounded to 2048 slots"),
              1);
    huge.Initialize();
    EXPECT_FALSE(huge.Fire()); // No owner
}

TEST_F(C_WeaponSingularityGunTest, AMissingEmitterGroupIsReportedOnceAndTheGunWorksWithout)
{
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(scratch) / "assets";
    // The assets are copied before one is removed, so the files other tests load stay whole.
    fs::copy(levels->assetRoot, copy, fs::copy_options::recursive);
    fs::remove(copy / "data/gameobjects/EmitterGroupSingularity.json");
    // Redirected before the gun is mounted, since mounting is when the emitter group is loaded.
    // The slash at the end is needed because the path was rebuilt without one.
    levels->assetRoot = copy.string() + "/";
    C_WeaponSingularityGun& gun = SingularityAt(Vec3(0.0f, 0.0f, 5000.0f));
    const auto missing = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Error | File : ", 0) == 0 &&
               line.find("EmitterGroupSingularity.json not found") != std::string::npos;
    });
    // Eleven slots want the group, yet the missing file is reported a single time.
    EXPECT_EQ(missing, 1);
    // The outer list keeps one entry per slot, each of them empty, so indexing by slot stays valid
    // without any effects.
    EXPECT_EQ(gun.effectGroups.size(), static_cast<size_t>(gun.ringSize));
    for (const std::vector<int>& group : gun.effectGroups) EXPECT_TRUE(group.empty());
    // 100 units from the centre lies in the core, so one update must still take 10.
    MoveObject("Target_Unit", Vec3(0.0f, 0.0f, 5100.0f), 10.0f);
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 990.0f);
}
