/*
 * Tests the gun that a ray carries: releasing a shot from its stock, the cool-down, the mount that
 * keeps it ahead of the ray, and its settings. A shot leaves along the gun's own forward axis, so
 * the gun's matrix has to be current before it fires. Fire answers whether the gun was ready, not
 * whether a shot came out; an empty or absent stock still gives true and starts the cool-down.
 */
#include <limits>

#include "RayFixture.h"
#include "audio/C_Sound.h"
#include "core/C_Mount.h"
#include "enemies/C_Spawner.h"

class C_RayShooterTest : public RayFixture
{
protected:
    C_Spawner& Stock() { return *Get<C_Spawner>(shooter); }
    // Counts the shots in flight, which shows whether a call to Fire really released one.
    int ActiveShots()
    {
        int n = 0;
        for (const int shot : Stock().spawnObjects) n += Active(shot) ? 1 : 0;
        return n;
    }
};

TEST_F(C_RayShooterTest, FireReleasesOneAimedSilentPairShotThatSoundsThenCoolsDown)
{
    EXPECT_TRUE(Stock().alwaysActive);
    EXPECT_EQ(Object(shooter).tag, "Enemydontsave");
    C_Transform& gun = T(shooter);
    gun.rotation = Vec3(0.0f, 30.0f, 0.0f);
    // The forward axis comes from the matrix, so the new 30 degree yaw has to be built in before
    // the axis is read.
    gun.UpdateMatrix();
    S().Update(FRAME); // Its first update starts the cool-down clock at fireRate
    ASSERT_EQ(ActiveShots(), 0);

    EXPECT_TRUE(S().Fire());
    ASSERT_EQ(ActiveShots(), 1);
    const int shot = Stock().spawnObjects[0];
    const Vec3 heading = DirectionToEuler(gun.axisZ);
    EXPECT_NEAR(T(shot).rotation.x, heading.x, 1e-3f);
    EXPECT_NEAR(T(shot).rotation.y, heading.y, 1e-3f);
    Vec3 flies = T(shot).axisZ;
    Vec3 aims = gun.axisZ;
    ExpectVec3Near(flies.Normalize(), aims.Normalize(), 1e-4f); // Its matrix already points it
    EXPECT_TRUE(Get<C_Collider>(shot)->disabled);
    const C_Sound& sound = *Get<C_Sound>(shot);
    EXPECT_EQ(sound.audioName, "EnemyRayShoot");
    EXPECT_TRUE(sound.play);
    EXPECT_FALSE(sound.playedOnce);

    // Not ready: refused, nothing released, until fireRate has passed (also while paused).
    EXPECT_FALSE(S().Fire());
    SetPaused(true);
    // After 29 frames the gun must still wait; the following step of two frames carries it past
    // fireRate without relying on an exact sum.
    for (int i = 0; i < 29; ++i) S().Update(FRAME);
    EXPECT_FALSE(S().ready);
    S().Update(2.0f * FRAME);
    EXPECT_TRUE(S().ready);
    EXPECT_FLOAT_EQ(S().cooldown, S().fireRate);
    EXPECT_EQ(ActiveShots(), 1);

    // With every shot in flight it still answers true and cools down.
    EXPECT_TRUE(S().Fire());
    // The stock holds two shots, and the call above released the second. Forcing the gun ready
    // lets a third call meet an empty stock.
    S().ready = true;
    EXPECT_TRUE(S().Fire());
    EXPECT_EQ(ActiveShots(), 2);
    EXPECT_FALSE(S().ready);
}

TEST_F(C_RayShooterTest, ItRidesAheadOfItsRayWithoutTakingItsRotation)
{
    Place(ray, Vec3(100.0f, 0.0f, 5000.0f));
    T().rotation = Vec3(0.0f, 90.0f, 0.0f);
    T().UpdateMatrix();
    T(shooter).rotation = Vec3(0.0f, 10.0f, 0.0f);
    // The mount is run by hand here. The gun keeps its own yaw of 10 degrees although the ray has
    // turned to 90.
    Get<C_Mount>(shooter)->Follow();
    // Two of the ray's units ahead, scaled with it.
    Vec3 forward = T().axisZ;
    ExpectVec3Near(T(shooter).position, T().position + forward.Normalize() * (2.0f * T().scale.z), 1e-2f);
    ExpectVec3Near(T(shooter).rotation, Vec3(0.0f, 10.0f, 0.0f));
}

TEST_F(C_RayShooterTest, BadSettingsKeepDefaultsAndAShooterWithoutSpawnerIsALine)
{
    Json::Value config = ParseJson(R"({ "fireRate" : "fast", "speed" : 12 })");
    // Infinity is set in code because JSON text has no way to write it. Each bad value falls back
    // alone: the valid speed of 12 is still taken.
    config["damage"] = std::numeric_limits<double>::infinity();
    C_RayShooter probe(shooter, 0, config, Json::Value());
    probe.Load();
    EXPECT_FLOAT_EQ(probe.fireRate, 0.5f);
    EXPECT_FLOAT_EQ(probe.damage, 5.0f);
    EXPECT_FLOAT_EQ(probe.speed, 12.0f);
    EXPECT_FLOAT_EQ(probe.radius, 2.0f);
    EXPECT_TRUE(AnyLineHas("\"fireRate\" is not"));
    EXPECT_TRUE(AnyLineHas("\"damage\" value inf is not finite"));

    // An object with no other component, so the gun finds no stock when it initializes.
    const int bare = om->CreateObject("BareGun", "", "", "", "");
    om->AddComponent(bare, C_RayShooter::kType, Json::Value(), Json::Value());
    C_RayShooter& gun = *Get<C_RayShooter>(bare);
    gun.Load();
    gun.Initialize();
    EXPECT_EQ(Lines("RayShooter : \"BareGun\" has no Spawner, it releases nothing"), 1);
    EXPECT_FLOAT_EQ(gun.fireRate, 0.5f);
    EXPECT_TRUE(gun.Fire());
    EXPECT_FALSE(gun.ready);
}
