// The long laser on a beam object of its own: one fired frame per Fire, the direction rule,
// the width's thinning and regrowth, the pulse decided on x, the push and the damage on the
// ship every frame of a hit, and beam prefab names that are refused like missing files.
#include "HiveRigFixture.h"
#include "combat/C_UnitVital.h"
#include "graphics/C_Mesh.h"
#include "physics/C_RigidBody.h"

namespace
{
class C_WeaponLongLaserTest : public HiveRigFixture
{
protected:
    static constexpr const char* BEAM_WEAPON = "Test_LongLaser";

    void SetUp() override
    {
        HiveRigFixture::SetUp();
        Laser(); // Made while the level runs, as the cage makes its beams
        laser->velocity = 35000.0f;
        PlaceWeapon(Vec3(50.0f, 0.0f, -5000.0f), BEAM_WEAPON);
        lines.clear();
    }

    C_WeaponLongLaser& Laser()
    {
        if (!laser)
        {
            const int object = levels->InstantiatePrefab("Enemy_Weapon_LongLaser.json", BEAM_WEAPON, "dontsave", "");
            laser = Get<C_WeaponLongLaser>(object);
        }
        return *laser;
    }
    C_Transform& BeamTransform() { return *Get<C_Transform>(laser->laserObject); }
    Vec3 BeamEmissive() { return Get<C_Mesh>(laser->laserObject)->emissive; }
    float ShipHealth() { return Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint; }
    // One frame of the laser's own passes, fired along direction or not.
    void Step(bool fire, const Vec3& direction = Vec3(0.0f, 0.0f, 1.0f) + Vec3(1e-6f, 0.0f, 0.0f))
    {
        if (fire) laser->Fire(direction);
        laser->Update(FRAME);
        laser->LateUpdate(FRAME);
    }

    C_WeaponLongLaser* laser = nullptr;
};
} // namespace

TEST_F(C_WeaponLongLaserTest, EachFireFiresOneFrame)
{
    EXPECT_FALSE(Active(laser->laserObject)); // Hidden until the first Fire
    EXPECT_FLOAT_EQ(laser->size, 0.0f);
    EXPECT_FLOAT_EQ(laser->savedSize, 400.0f);
    laser->Fire(Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(laser->firing);
    EXPECT_TRUE(Active(laser->laserObject));
    laser->Update(FRAME);
    EXPECT_FALSE(laser->wasIdle);
    laser->LateUpdate(FRAME);
    EXPECT_FALSE(laser->firing);
    Step(false);
    EXPECT_TRUE(laser->wasIdle);
    EXPECT_TRUE(Active(laser->laserObject)); // The beam object stays active, parked

    // Paused, a Fire waits for the first frame after the pause.
    SetPaused(true);
    laser->Fire(Vec3(1.0f, 0.0f, 0.0f));
    laser->Update(FRAME);
    laser->LateUpdate(FRAME);
    EXPECT_TRUE(laser->firing);
    EXPECT_TRUE(laser->wasIdle);
}

TEST_F(C_WeaponLongLaserTest, DirectionFollowsTheCallerAndTheSenseOfVelocity)
{
    const struct
    {
        Vec3 given;
        float velocity;
        Vec3 beam;
    } cases[] = {
        {Vec3(1.0f, 0.0f, 0.0f), 35000.0f, Vec3(1.0f, 0.0f, 0.0f)},
        {Vec3(3.0f, 4.0f, 0.0f), 35000.0f, Vec3(0.6f, 0.8f, 0.0f)},
        // Meant: a direction whose x is exactly 0 fires along the weapon's forward axis.
        {Vec3(0.0f, 1.0f, 1.0f), 35000.0f, Vec3(0.0f, 0.0f, 1.0f)},
        {Vec3(), 35000.0f, Vec3(0.0f, 0.0f, 1.0f)},
        {Vec3(1.0f, 0.0f, 0.0f), -1.0f, Vec3(-1.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        laser->velocity = c.velocity;
        laser->Fire(c.given);
        ExpectVec3Near(laser->beamDirection, c.beam, 1e-5f);
        ExpectVec3Near(BeamTransform().position, Vec3(50.0f, 0.0f, -5000.0f) + c.beam * 50.0f, 1e-2f);
    }
    // LateUpdate lays the model from the muzzle over the whole length.
    laser->velocity = 35000.0f;
    laser->size = 400.0f;
    Step(true, Vec3(1.0f, 0.0f, 0.0f));
    ExpectVec3Near(BeamTransform().position, Vec3(50.0f + 50.0f + 50000.0f, 0.0f, -5000.0f), 1e-1f);
    ExpectVec3Near(BeamTransform().scale, Vec3(400.0f, 400.0f, 50000.0f), 1e-1f);
    ExpectVec3Near(BeamTransform().rotation, DirectionToEuler(Vec3(100000.0f, 0.0f, 0.0f)), 1e-3f);
}

TEST_F(C_WeaponLongLaserTest, WidthStaysZeroUntilAnIdleFrameThenRegrows)
{
    const Vec3 away(1.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 5; ++frame) Step(true, away);
    EXPECT_FLOAT_EQ(laser->size, 0.0f); // Fired from the first frame: never grows
    Step(false);
    EXPECT_TRUE(laser->wasIdle);
    const float grow = 6000.0f * FRAME;
    Step(true, away);
    EXPECT_TRUE(laser->regrow);
    EXPECT_NEAR(laser->size, grow, 1e-3f);
    int frames = 1;
    while (laser->regrow && frames < 100)
    {
        Step(true, away);
        ++frames;
    }
    EXPECT_FLOAT_EQ(laser->size, 400.0f); // Set to exactly the full width after passing it
    EXPECT_EQ(frames, 5);                 // Four steps of 100, then one to settle

    // Not fired, it thins by the same speed and parks at zero width with its base colour.
    Step(false);
    EXPECT_NEAR(laser->size, 400.0f - grow, 1e-3f);
    for (int frame = 0; frame < 8; ++frame) Step(false);
    EXPECT_FLOAT_EQ(laser->size, 0.0f);
    ExpectVec3Near(BeamEmissive(), Vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(C_WeaponLongLaserTest, PulseBouncesOnItsXComponentOnly)
{
    // Steps of (0.25, 0.1, 0.1) from (0.5, 0.3, 0.3): y and z pass their bound, x decides.
    const Vec3 away(1.0f, 0.0f, 0.0f);
    const Vec3 expected[] = {
        Vec3(0.75f, 0.4f, 0.4f),    Vec3(1.0f, 0.5f, 0.5f),  Vec3(1.25f, 0.6f, 0.6f),
        Vec3(0.75f, 0.3f, 0.3f), // x above 1: the step flips and the pulse restarts at the bound
        Vec3(0.5f, 0.2f, 0.2f),     Vec3(0.25f, 0.1f, 0.1f), Vec3(0.0f, 0.0f, 0.0f),
        Vec3(-0.25f, -0.1f, -0.1f), Vec3(0.25f, 0.1f, 0.1f), // x below 0: the step flips and the pulse restarts at 0
    };
    for (const Vec3& pulse : expected)
    {
        Step(true, away);
        ExpectVec3Near(laser->pulseOffset, pulse, 1e-5f);
        ExpectVec3Near(BeamEmissive(), Vec3(0.5f, 0.5f, 0.5f) + pulse, 1e-5f);
    }
}

TEST_F(C_WeaponLongLaserTest, AHitPushesAndDamagesTheShipEveryFrame)
{
    const int weapon = Index(BEAM_WEAPON);
    C_RigidBody& body = *Find<C_RigidBody>(PLAYER_SHIP_OBJECT);
    C_Collider& collider = *Find<C_Collider>(PLAYER_SHIP_OBJECT);
    laser->size = 400.0f;
    for (int frame = 1; frame <= 3; ++frame)
    {
        collider.contacts.clear();
        body.velocity = Vec3();
        Step(true, Vec3(1e-6f, 0.0f, 1.0f));
        // Pushed away from where the beam's centre line enters the ship, towards its centre.
        const Vec3 entry = Vec3(50.0f, 0.0f, -5000.0f) + laser->beamDirection * (50.0f + laser->hitDistance);
        Vec3 away = Vec3() - entry;
        away.Normalize();
        ExpectVec3Near(body.velocity, away * 10.0f, 1e-3f);
        EXPECT_LT(body.velocity.x, 0.0f);
        EXPECT_EQ(laser->hitObject, Index(PLAYER_SHIP_OBJECT));
        // Meant: damage is per frame of a hit, not per second.
        EXPECT_FLOAT_EQ(ShipHealth(), 100.0f - 10.0f * static_cast<float>(frame));
        ExpectVec3Near(BeamEmissive(), Vec3(0.5f, 0.0f, 0.0f));
        ASSERT_EQ(collider.contacts.count(weapon), 1u);
        // Meant: the contact's "point" is the beam's direction.
        ExpectVec3Near(collider.contacts[weapon].front().vector, laser->beamDirection);
    }
    // A frame aimed away: no hit, the pulse colour again.
    Step(true, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(laser->hitObject, -1);
    EXPECT_FLOAT_EQ(ShipHealth(), 70.0f);

    // Paused: no push and no damage.
    SetPaused(true);
    Step(true, Vec3(1e-6f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(ShipHealth(), 70.0f);
}

TEST_F(C_WeaponLongLaserTest, AnInactiveWeaponObjectHidesItsBeam)
{
    Step(true, Vec3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Active(laser->laserObject));
    Object(Index(BEAM_WEAPON)).pendingDestroy = true;
    laser->UpdateAlways(FRAME);
    EXPECT_FALSE(Active(laser->laserObject));
}

TEST_F(C_WeaponLongLaserTest, BeamPrefabNamesAreCheckedLikeFiles)
{
    const std::string folder = levels->assetRoot + "data/gameobjects/";
    const struct
    {
        const char* name;
    } cases[] = {{"../gameobjects/Long_Laser_Mesh.json"},
                 {"/etc/passwd.json"},
                 {"gameobjects/Long_Laser_Mesh.json"},
                 {"..\\\\Long_Laser_Mesh.json"},
                 {""},
                 {"Absent_Mesh.json"}};
    for (const auto& c : cases)
    {
        lines.clear();
        const std::string settings = std::string(R"({"lasermesh": ")") + c.name + R"("})";
        const int object = om->CreateObject("Beamless", "", "dontsave", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_WeaponLongLaser, ParseJson(settings), Json::Value());
        Object(object).LoadComponents();
        Object(object).InitializeComponents();
        C_WeaponLongLaser& beamless = *Get<C_WeaponLongLaser>(object);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines.front(),
                  "Error | File : " + folder + ParseJson(settings)["lasermesh"].asString() + " not found");
        EXPECT_EQ(Get<C_Transform>(beamless.laserObject), nullptr);
        // It runs without a beam.
        beamless.Fire(Vec3(1.0f, 0.0f, 0.0f));
        beamless.Update(FRAME);
        beamless.LateUpdate(FRAME);
        EXPECT_EQ(beamless.hitObject, -1);
    }
}

TEST_F(C_WeaponLongLaserTest, BadKeysKeepTheirDefaultsWithALine)
{
    const struct
    {
        const char* settings;
        const char* line;
    } cases[] = {
        {R"({"size": 1e39})", R"(Weapon : "Badly" key "size" value 1e+39 is not finite, kept 400.000000)"},
        {R"({"maxlaserdist": -1e39})",
         R"(Weapon : "Badly" key "maxlaserdist" value -1e+39 is not finite, kept 100000.000000)"},
        {R"({"velocity": 1e40})", R"(Weapon : "Badly" key "velocity" value 1e+40 is not finite, kept 1.000000)"},
        {R"({"firerate": -2})", R"(Weapon : "Badly" key "firerate" value -2 is not positive, kept 0.250000)"},
    };
    for (const auto& c : cases)
    {
        lines.clear();
        const int object = om->CreateObject("Badly", "", "dontsave", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_WeaponLongLaser, ParseJson(c.settings), Json::Value());
        Object(object).LoadComponents();
        Object(object).InitializeComponents();
        const C_WeaponLongLaser& bad = *Get<C_WeaponLongLaser>(object);
        EXPECT_EQ(Lines(c.line), 1) << c.settings;
        EXPECT_FLOAT_EQ(bad.savedSize, 400.0f);
        EXPECT_FLOAT_EQ(bad.maxDistance, 100000.0f);
        EXPECT_FLOAT_EQ(bad.velocity, 1.0f);
        Object(object).active = false;
    }
}
