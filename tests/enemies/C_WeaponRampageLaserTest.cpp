// The hive boss's beam cage on the hive rig: its carriers and beams made while the level
// runs, the launch and target points from the seeded generator around the boss, the arrival
// rays, the pass order against the long lasers, cancel and hide, the slowed cooldown and bad
// data.
#include "combat/C_UnitVital.h"
#include "core/MathHelpers.h"
#include "graphics/C_Mesh.h"
#include "physics/C_RigidBody.h"
#include "weapons/HiveRigFixture.h"

namespace
{
class C_WeaponRampageLaserTest : public HiveRigFixture
{
protected:
    C_WeaponRampageLaser& MakeCage(const std::string& settings)
    {
        return *Get<C_WeaponRampageLaser>(MountOnBoss("Test_Cage", CT_WeaponRampageLaser, settings));
    }
    // A random direction: x, y and z drawn in that order.
    Vec3 Draw()
    {
        const float x = GameRand01() * 2000.0f - 1000.0f;
        const float y = GameRand01() * 2000.0f - 1000.0f;
        const float z = GameRand01() * 2000.0f - 1000.0f;
        return Vec3(x, y, z);
    }
    // Fires, then sends carrier i along velocities[i] towards targets[i]; frames until they arrive.
    void LaunchAlong(const std::vector<Vec3>& velocities, const std::vector<Vec3>& targets)
    {
        ASSERT_TRUE(Cage().Fire());
        for (size_t i = 0; i < velocities.size(); ++i)
        {
            Cage().carrierVelocities[i] = velocities[i];
            Cage().beamTargets[i].point = targets[i];
        }
        while (Cage().travelTimes[0] > 0.0f) Frame();
    }
    bool FiredThisFrame(int i) { return !BeamLaser(i).wasIdle; }
    // What the rig's weapons hold once started, object indices left out.
    std::vector<std::string> RigState()
    {
        std::vector<std::string> state;
        auto add = [&](const std::string& key, double value) { state.push_back(key + "=" + std::to_string(value)); };
        const C_WeaponBossMachineGun& balls = Balls();
        add("ring", balls.ringSize);
        add("records", static_cast<double>(Get<C_TransformInstance>(balls.projectileObject)->instances.size()));
        add("ballsActive", Active(balls.projectileObject));
        for (const std::vector<int>& group : balls.hitEffects)
        {
            add("burstMembers", static_cast<double>(group.size()));
            for (const int member : group) add("burstShown", Active(member));
        }
        add("beams", Cage().beamCount);
        for (int i = 0; i < Cage().beamCount; ++i)
        {
            const C_WeaponLongLaser& laser = BeamLaser(i);
            const int carrier = Cage().carrierObjects[static_cast<size_t>(i)];
            add("carrierActive", Active(carrier));
            add("carrierDilatable", Carrier(i).dilatable);
            add("mountedOnCarrier", Get<C_Mount>(Cage().beamObjects[static_cast<size_t>(i)])->targetIndex == carrier);
            add("velocity", laser.velocity);
            add("damage", laser.damage);
            add("savedSize", laser.savedSize);
            add("size", laser.size);
            add("hasMesh", Get<C_Mesh>(laser.laserObject) != nullptr);
            add("beamShown", Active(laser.laserObject));
        }
        return state;
    }
    float ShipHealth() { return Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint; }
};

// Carrier 0 stops between the boss and the ship, 1 behind the boss, 2 and 3 beside it.
const std::vector<Vec3> SPOKES = {Vec3(0.0f, 0.0f, -6000.0f), Vec3(0.0f, 0.0f, 6000.0f), Vec3(6000.0f, 0.0f, 0.0f),
                                  Vec3(-6000.0f, 0.0f, 0.0f)};
// 0 aims at the ship, 1 through the boss and the ship, 2 and 3 at empty space.
// No aim lies exactly on a carrier's x: a direction with x 0 would fire along the weapon's axis.
const std::vector<Vec3> AIMS = {Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(6100.0f, 50000.0f, 30000.0f),
                                Vec3(-6100.0f, -50000.0f, 30000.0f)};
} // namespace

TEST_F(C_WeaponRampageLaserTest, RigMadeWhileTheLevelRunsHasItsWholeCage)
{
    C_WeaponRampageLaser& cage = Cage();
    ASSERT_EQ(cage.beamCount, 4); // 1 / 0.25 x 1
    EXPECT_FLOAT_EQ(cage.cooldownPeriod, 5.25f);
    ASSERT_EQ(cage.carrierObjects.size(), 4u);
    ASSERT_EQ(cage.beamObjects.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        const int carrier = cage.carrierObjects[static_cast<size_t>(i)];
        EXPECT_EQ(Object(carrier).name, "Laser");
        EXPECT_FALSE(Active(carrier));
        EXPECT_TRUE(Carrier(i).dilatable);
        EXPECT_EQ(Get<C_Mesh>(carrier)->mesh, "sphere.obj");
        const int beam = cage.beamObjects[static_cast<size_t>(i)];
        EXPECT_EQ(Object(beam).name, "Enemy_Weapon_LongLaser");
        EXPECT_EQ(Get<C_Mount>(beam)->targetIndex, carrier);
        C_WeaponLongLaser& laser = BeamLaser(i);
        EXPECT_FLOAT_EQ(laser.velocity, 35000.0f);
        EXPECT_FLOAT_EQ(laser.damage, 25.0f);
        EXPECT_FLOAT_EQ(laser.savedSize, 400.0f);
        ASSERT_NE(Get<C_Mesh>(laser.laserObject), nullptr);
        EXPECT_EQ(Object(laser.laserObject).name, "Laser_Mesh");
    }
    // The ball gun of the same rig is ready too.
    EXPECT_EQ(Get<C_TransformInstance>(Balls().projectileObject)->instances.size(), 21u);
    EXPECT_TRUE(Balls().Fire());
}

TEST_F(C_WeaponRampageLaserTest, RigMadeWhileTheLevelRunsMatchesOneLoadedWithTheLevel)
{
    const std::vector<std::string> spawned = RigState();
    engine.app->run.levelFile = "Level_HiveRig.json";
    engine.app->LoadLevel();
    engine.app->StartLevel();
    EXPECT_EQ(RigState(), spawned);
    PlaceWeapon(BOSS, "HiveBossRampage");
    MoveObject("HiveBoss", BOSS, 1000.0f);
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(), SHIP_SIZE);
    LaunchAlong(SPOKES, AIMS);
    EXPECT_TRUE(FiredThisFrame(2));
    EXPECT_FALSE(FiredThisFrame(1));
}

TEST_F(C_WeaponRampageLaserTest, LaunchAndTargetsFollowTheGeneratorAroundTheBoss)
{
    Find<C_RigidBody>("HiveBoss")->velocity = Vec3(10.0f, 0.0f, 0.0f);
    GameSrand(7);
    ASSERT_TRUE(Cage().Fire());
    GameSrand(7);
    for (int i = 0; i < 4; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        const Vec3 launch = Draw();
        const float distance = 20000.0f + GameRand01() * 60000.0f;
        Vec3 around = Draw();
        around.Normalize();
        const Vec3 velocity = EulerToMatrix(DirectionToEuler(launch)).TransformDirection(Vec3(0.0f, 0.0f, 6000.0f)) +
                              Vec3(600.0f, 0.0f, 0.0f);
        ExpectVec3Near(Cage().carrierVelocities[k], velocity, 1e-2f);
        ExpectVec3Near(Cage().beamTargets[k].point, BOSS + around * distance, 1e-1f);
        const float fromBoss = Length(Cage().beamTargets[k].point - BOSS);
        EXPECT_GE(fromBoss, 20000.0f);
        EXPECT_LE(fromBoss, 80000.0f);
        EXPECT_FALSE(Cage().beamTargets[k].fired);
        EXPECT_TRUE(Active(Cage().carrierObjects[k]));
        ExpectVec3Near(Carrier(i).position, BOSS);
        ExpectVec3Near(Carrier(i).scale, Vec3(500.0f, 500.0f, 6000.0f));
        EXPECT_FLOAT_EQ(Cage().travelTimes[k], 1.0f);
    }
    EXPECT_FLOAT_EQ(Cage().cooldown, 6.25f);
    EXPECT_FALSE(Cage().Fire());
}

TEST_F(C_WeaponRampageLaserTest, ArrivalRaysDropBlockedBeamsAndTheRestFireEveryFrame)
{
    LaunchAlong(SPOKES, AIMS);
    const C_WeaponRampageLaser& cage = Cage();
    EXPECT_TRUE(FiredThisFrame(0));  // Blocked by the ship, but its ray missed the boss
    EXPECT_FALSE(FiredThisFrame(1)); // Its ray meets both
    EXPECT_TRUE(FiredThisFrame(2));
    EXPECT_TRUE(FiredThisFrame(3));
    EXPECT_TRUE(cage.beamTargets[0].blocked);
    EXPECT_TRUE(cage.beamTargets[1].blocked);
    EXPECT_FALSE(cage.beamTargets[2].blocked);
    EXPECT_FALSE(Active(cage.carrierObjects[0]));
    EXPECT_FALSE(Active(cage.carrierObjects[1]));
    EXPECT_FLOAT_EQ(ShipHealth(), 75.0f); // Beam 0's one frame across the ship

    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        EXPECT_FALSE(FiredThisFrame(0)); // Fired once, even though its way stays open now
        EXPECT_FALSE(FiredThisFrame(1));
        EXPECT_TRUE(FiredThisFrame(2));
        EXPECT_TRUE(FiredThisFrame(3));
    }
    EXPECT_GT(ShipHealth(), 74.0f); // No further beam damage; the contact step's own scrape aside
    EXPECT_GT(BeamLaser(2).beamDirection.y, 0.99f);
}

TEST_F(C_WeaponRampageLaserTest, ItsUpdateRunsBeforeTheLongLasersInTheSameFrame)
{
    // The long laser clears its firing at the end of every frame, so a Fire reaches it only
    // when the cage's pool is updated first: had the order turned, no frame would fire a beam.
    static_assert(CT_WeaponRampageLaser < CT_WeaponLongLaser);
    LaunchAlong(SPOKES, AIMS);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        EXPECT_FALSE(BeamLaser(2).firing);  // Cleared by its LateUpdate
        EXPECT_FALSE(BeamLaser(2).wasIdle); // but its Update of this frame saw the Fire
        EXPECT_GT(BeamLaser(2).size, 0.0f);
    }
}

TEST_F(C_WeaponRampageLaserTest, CancelStopsActiveBeamsAndHideStopsAll)
{
    LaunchAlong(SPOKES, AIMS);
    Frame();
    ASSERT_TRUE(FiredThisFrame(2));
    Cage().CancelBeams();
    EXPECT_FALSE(Active(Cage().carrierObjects[2]));
    EXPECT_FALSE(BeamLaser(2).firing);
    Frame();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(FiredThisFrame(i));
    EXPECT_TRUE(Active(Cage().beamObjects[2])); // The beam objects stay, thinning

    Cage().cooldown = 0.0f;
    ASSERT_TRUE(Cage().Fire());
    Cage().HideBeams();
    for (const int carrier : Cage().carrierObjects) EXPECT_FALSE(Active(carrier));
}

TEST_F(C_WeaponRampageLaserTest, SlowedCarriersTravelAndCoolDownAtTheirFactor)
{
    ASSERT_TRUE(Cage().Fire());
    SetTimeScale(0.5f);
    Carrier(1).timeScale = 0.2f;
    const Vec3 start0 = Carrier(0).position;
    const Vec3 start1 = Carrier(1).position;
    Cage().Update(FRAME);
    EXPECT_NEAR(Length(Carrier(0).position - start0), 6000.0f * FRAME * 0.5f, 1e-2f);
    EXPECT_NEAR(Length(Carrier(1).position - start1), 6000.0f * FRAME * 0.5f * 0.2f, 1e-2f);
    EXPECT_NEAR(Cage().travelTimes[1], 1.0f - FRAME * 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(Carrier(1).timeScale, 1.0f);
    EXPECT_NEAR(Cage().cooldown, 6.25f - FRAME * 0.1f, 1e-5f);
    Cage().Update(FRAME);
    EXPECT_NEAR(Cage().cooldown, 6.25f - FRAME * 0.1f - FRAME * 0.5f, 1e-5f);

    SetPaused(true);
    const Vec3 held = Carrier(0).position;
    Cage().Update(FRAME);
    ExpectVec3Near(Carrier(0).position, held);
    EXPECT_NEAR(Cage().cooldown, 6.25f - FRAME * 0.6f, 1e-5f);
}

TEST_F(C_WeaponRampageLaserTest, BeamCountIsBoundedWithALine)
{
    const struct
    {
        const char* settings;
        int beams;
        const char* line;
    } cases[] = {
        {R"({"velocity": 10, "lifespan": 1, "firerate": 0.5, "projectileCount": 3})", 6, nullptr},
        {R"({"velocity": 10, "lifespan": 1, "firerate": 0.25, "projectileCount": 1e9})",
         C_WeaponRampageLaser::MAX_BEAMS,
         R"(Weapon : "Test_Cage" beams of lifespan 1.000000 / firerate 0.250000 x projectileCount 1000000000.000000 bounded to 256)"},
        {R"({"velocity": 10, "lifespan": 1, "firerate": 0.25, "projectileCount": -2})", 0,
         R"(Weapon : "Test_Cage" beams of lifespan 1.000000 / firerate 0.250000 x projectileCount -2.000000 bounded to 0)"},
        {R"({"velocity": 10, "lifespan": 1, "firerate": 0})", 4,
         R"(Weapon : "Test_Cage" key "firerate" value 0 is not positive, kept 0.250000)"},
    };
    for (const auto& c : cases)
    {
        C_WeaponRampageLaser& cage = MakeCage(c.settings);
        EXPECT_EQ(cage.beamCount, c.beams) << c.settings;
        EXPECT_EQ(cage.carrierObjects.size(), static_cast<size_t>(c.beams));
        if (c.line) EXPECT_EQ(Lines(c.line), 1) << c.settings;
        else EXPECT_TRUE(lines.empty()) << c.settings;
    }
    // Without carriers a shot only restarts the cooldown.
    C_WeaponRampageLaser& empty = *Get<C_WeaponRampageLaser>(om->FindObjectIndex("Test_Cage"));
    EXPECT_TRUE(empty.Fire());
}

TEST_F(C_WeaponRampageLaserTest, RefusedBeamPrefabAndMissingShipLeaveABeamlessCage)
{
    const std::string folder = levels->assetRoot + "data/gameobjects/";
    for (const char* name : {"../gameobjects/Enemy_Weapon_LongLaser.json", "/tmp/x.json",
                             "layers/Enemy_Weapon_LongLaser.json", "a\\\\b.json", ""})
    {
        const std::string settings =
            std::string(R"({"velocity": 10, "lifespan": 1, "firerate": 0.25, "LaserJson": ")") + name + R"("})";
        C_WeaponRampageLaser& cage = MakeCage(settings);
        ASSERT_EQ(lines.size(), 1u) << name; // Once, not once per beam
        EXPECT_EQ(lines.front(),
                  "Error | File : " + folder + ParseJson(settings)["LaserJson"].asString() + " not found");
        EXPECT_EQ(cage.carrierObjects.size(), 4u);
        EXPECT_EQ(cage.beamObjects, (std::vector<int>{-1, -1, -1, -1}));
        ASSERT_TRUE(cage.Fire());
        for (int frame = 0; frame < 70; ++frame) cage.Update(FRAME);
        EXPECT_TRUE(cage.beamTargets[0].fired);
    }

    // Without "Character" the arrival rays test the boss alone, with one line.
    Object(Index(PLAYER_SHIP_OBJECT)).name = "Elsewhere";
    lines.clear();
    LaunchAlong(SPOKES, AIMS);
    Frame();
    EXPECT_EQ(Lines(R"(Weapon : "HiveBossRampage" finds no "Character", its beams test the boss alone)"), 1);
    EXPECT_TRUE(FiredThisFrame(0));  // Nothing blocks it now
    EXPECT_FALSE(FiredThisFrame(1)); // The boss still does
}

TEST_F(C_WeaponRampageLaserTest, TheGameRigBuildsItsWeaponsFromTheGameData)
{
    levels->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    const int root = levels->InstantiatePrefab("HiveBoss_Rig.json", "HiveBoss_Group", "dontsave", "");
    const std::vector<int> members = Object(root).members;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(Object(members[0]).tag, "EnemyBoss");
    const C_WeaponBossMachineGun& balls = *Get<C_WeaponBossMachineGun>(members[1]);
    EXPECT_EQ(balls.ringSize, 21);
    ASSERT_EQ(balls.hitEffects.size(), 2u);
    EXPECT_FALSE(balls.hitEffects[1].empty());
    const C_WeaponRampageLaser& cage = *Get<C_WeaponRampageLaser>(members[2]);
    EXPECT_EQ(Get<C_Mount>(members[2])->targetIndex, members[0]);
    ASSERT_EQ(cage.beamCount, 8);
    for (const int beam : cage.beamObjects)
    {
        const C_WeaponLongLaser& laser = *Get<C_WeaponLongLaser>(beam);
        EXPECT_FLOAT_EQ(laser.velocity, 35000.0f); // The beam prefab leaves "velocity" to the cage
        EXPECT_FLOAT_EQ(laser.damage, 25.0f);
        EXPECT_EQ(Get<C_Mesh>(laser.laserObject)->mesh, "Cylinder.obj");
    }
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("not found") != std::string::npos; }));
}
