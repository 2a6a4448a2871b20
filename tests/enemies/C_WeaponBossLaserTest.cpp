// The hyper laser on the beam fixture: growth, the nearest-centre target, damage per frame,
// playerHeld, swarm members, the asteroid charge, the fade and its sounds, the charge sound,
// the pause, bad keys, and a rig spawned mid-level.
#include <cmath>

#include "BeamFixture.h"
#include "audio/C_SoundInstance.h"
#include "core/C_TransformInstance.h"
#include "enemies/C_ExplodingAsteroids.h"
#include "enemies/C_WeaponBossLaser.h"
#include "enemies/C_WeaponChargeLaser.h"

namespace
{
class C_WeaponBossLaserTest : public BeamFixture
{
protected:
    C_WeaponBossLaser& MakeLaser(const std::string& config = R"({ "velocity": 1, "size": 10 })")
    {
        return MakeBeam<C_WeaponBossLaser>(CT_WeaponBossLaser, config);
    }
    InstanceTransform& BeamOf(C_WeaponBossLaser& laser)
    {
        return Get<C_TransformInstance>(laser.laserObject)->instances[0];
    }
    SoundVoice& VoiceOf(C_WeaponBossLaser& laser) { return Get<C_SoundInstance>(laser.laserObject)->voices[0]; }
    C_Sound& SoundOf(C_WeaponBossLaser& laser) { return *Get<C_Sound>(laser.owner); }
    bool EndShown(C_WeaponBossLaser& laser) { return Active(laser.emitterMembers[0][0]); }
    void ClearPath() { MoveObject("Target_Unit", Vec3(25.0f, 0.0f, -90000.0f), 100.0f); }
};
} // namespace

TEST_F(C_WeaponBossLaserTest, LoadMakesOneBeamRecordWithItsVoiceAndOneEndGroup)
{
    C_WeaponBossLaser& laser = MakeLaser();
    EXPECT_EQ(Object(laser.laserObject).name, "Laser_Mesh");
    EXPECT_EQ(Object(laser.laserObject).tag, "dontsave");
    EXPECT_EQ(Get<C_TransformInstance>(laser.laserObject)->instances.size(), 1u);
    const C_SoundInstance& voices = *Get<C_SoundInstance>(laser.laserObject);
    EXPECT_EQ(voices.voices.size(), 1u);
    EXPECT_EQ(voices.audioName, "BossHyperShoot");
    ASSERT_EQ(laser.emitterMembers.size(), 1u);
    ASSERT_EQ(laser.emitterMembers[0].size(), 2u);
    EXPECT_FALSE(EndShown(laser));
    EXPECT_FALSE(BeamOf(laser).active);
    // PostInitialize parks the beam at the muzzle, sized by "size" and "velocity".
    ExpectVec3Near(BeamOf(laser).position, Vec3(25.0f, 0.0f, MUZZLE_Z), 1e-3f);
    ExpectVec3Near(BeamOf(laser).scale, Vec3(10.0f, 10.0f, 1.0f));
    EXPECT_EQ(laser.Serialize(false)["size"].asFloat(), 10.0f);
    EXPECT_EQ(laser.Serialize(false)["color"].size(), 3u);
}

TEST_F(C_WeaponBossLaserTest, AFreeBeamGrowsByTravelSpeedToMaxLengthAndShowsItsEnd)
{
    ClearPath();
    C_WeaponBossLaser& laser = MakeLaser();
    laser.maxLength = 2000.0f;
    laser.firing = true;
    Frame(laser, 0.01f); // The first frame already has travelSpeed x dt
    EXPECT_FLOAT_EQ(laser.length, 500.0f);
    EXPECT_EQ(laser.hitObject, -1);
    ExpectVec3Near(BeamOf(laser).position, Vec3(25.0f, 0.0f, MUZZLE_Z + 250.0f), 1e-2f);
    ExpectVec3Near(BeamOf(laser).scale, Vec3(10.0f, 10.0f, 250.0f), 1e-3f);
    EXPECT_FALSE(EndShown(laser));
    for (int frame = 0; frame < 5; ++frame) Frame(laser, 0.01f);
    EXPECT_FLOAT_EQ(laser.length, 2000.0f);
    ExpectVec3Near(Get<C_Transform>(laser.emitterMembers[0][1])->position, Vec3(25.0f, 0.0f, MUZZLE_Z + 2000.0f),
                   1e-2f);
    EXPECT_TRUE(EndShown(laser));
    // A slowed beam grows by the scaled step.
    laser.length = 0.0f;
    SetTimeScale(0.5f);
    Frame(laser, 0.01f);
    EXPECT_FLOAT_EQ(laser.length, 250.0f);
}

TEST_F(C_WeaponBossLaserTest, OfTwoCollidersTheOneWhoseCentreIsNearerTheMuzzleStopsTheBeam)
{
    // The big unit's surface (z 2000) comes first along the ray, but the small friend's centre
    // (z 2500) lies nearer the muzzle; the friend's side does not matter to the beam.
    MoveObject("Target_Unit", Vec3(25.0f, 0.0f, 3000.0f), 1000.0f);
    MoveObject("Target_Friend", Vec3(25.0f, 0.0f, 2500.0f), 50.0f);
    Find<C_UnitVital>("Target_Friend")->healthPoint = 1000.0f;
    C_WeaponBossLaser& laser = MakeLaser();
    laser.firing = true;
    for (int frame = 0; frame < 10; ++frame) Frame(laser);
    EXPECT_EQ(laser.hitObject, Index("Target_Friend"));
    EXPECT_NEAR(laser.hitDistance, 2500.0f - MUZZLE_Z, 1.0f); // Along the ray to the friend's centre
    ExpectVec3Near(BeamOf(laser).scale, Vec3(10.0f, 10.0f, laser.hitDistance / 2.0f), 1e-2f);
    EXPECT_TRUE(EndShown(laser));
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 1000.0f);
    EXPECT_FLOAT_EQ(Health("Target_Friend"), 910.0f); // From the second frame on
}

TEST_F(C_WeaponBossLaserTest, TheTargetTakesDirectDamageOncePerFrameWithABeamContact)
{
    C_WeaponBossLaser& laser = MakeLaser();
    laser.firing = true;
    const int target = Index("Target_Unit");
    Frame(laser, 0.05f); // 2500 long: reaches the unit
    ASSERT_EQ(laser.hitObject, target);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 990.0f);
    // The contact's "point" is the beam's direction, recorded under the weapon object.
    const ContactMap& contacts = Get<C_Collider>(target)->contacts;
    ASSERT_EQ(contacts.count(laser.owner), 1u);
    EXPECT_EQ(contacts.at(laser.owner)[0].state, CONTACT_HIT);
    ExpectVec3Near(contacts.at(laser.owner)[0].vector, Vec3(0.0f, 0.0f, 1.0f));
    // Per frame, whatever the frame's length.
    Frame(laser, 0.001f);
    Frame(laser, 0.2f);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 970.0f);
}

TEST_F(C_WeaponBossLaserTest, PlayerHeldComesFromCumulativeSecondsOnTheShipAndAFreeFrameResetsThem)
{
    C_WeaponBossLaser& laser = MakeLaser(R"({ "velocity": 1, "size": 10, "damage": 0.001 })");
    laser.firing = true;
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(25.0f, 0.0f, 2000.0f), 100.0f);
    for (int frame = 0; frame < 6; ++frame) Frame(laser, 0.1f);
    EXPECT_NEAR(laser.playerHitTime, 0.6f, 1e-5f);
    // On another collider the time is kept; slowed time still counts real seconds.
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(25.0f, 0.0f, 5000.0f), 100.0f);
    for (int frame = 0; frame < 3; ++frame) Frame(laser, 0.1f);
    EXPECT_EQ(laser.hitObject, Index("Target_Unit"));
    EXPECT_NEAR(laser.playerHitTime, 0.6f, 1e-5f);
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(25.0f, 0.0f, 2000.0f), 100.0f);
    SetTimeScale(0.25f);
    for (int frame = 0; frame < 3; ++frame) Frame(laser, 0.1f);
    EXPECT_FALSE(laser.playerHeld);
    Frame(laser, 0.1f);
    EXPECT_TRUE(laser.playerHeld);
    // A frame with no collider target resets the time; playerHeld waits for its caller.
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(25.0f, 0.0f, -9000.0f), 100.0f);
    ClearPath();
    Frame(laser, 0.1f);
    EXPECT_FLOAT_EQ(laser.playerHitTime, 0.0f);
    EXPECT_TRUE(laser.playerHeld);
}

TEST_F(C_WeaponBossLaserTest, SwarmMembersAreRetiredOnlyInFramesWithAColliderTarget)
{
    ClearPath();
    PlaceSwarmMember(0, Vec3(25.0f, 0.0f, 1500.0f), 20.0f);
    PlaceSwarmMember(1, Vec3(25.0f, 0.0f, 2800.0f), 20.0f);
    C_WeaponBossLaser& laser = MakeLaser();
    laser.firing = true;
    for (int frame = 0; frame < 10; ++frame) Frame(laser);
    EXPECT_EQ(laser.hitInstances.size(), 2u);
    C_TransformInstance& swarm = *Get<C_TransformInstance>(Index("Swarm"));
    EXPECT_TRUE(swarm.instances[0].active && swarm.instances[1].active);
    // With a collider target both go, the one beyond it along the ray too.
    MoveObject("Target_Unit", Vec3(25.0f, 0.0f, 2000.0f), 100.0f);
    Frame(laser);
    EXPECT_FALSE(swarm.instances[0].active);
    EXPECT_FALSE(swarm.instances[1].active);
}

TEST_F(C_WeaponBossLaserTest, AnAsteroidReddensWithALinePerFrameUntilItBurstsAndCoolsWhenLeft)
{
    const int asteroid = SpawnAsteroid(Vec3(25.0f, 0.0f, 2000.0f));
    C_ExplodingAsteroids& charge = *Get<C_ExplodingAsteroids>(asteroid);
    charge.ChargeStep = 4.0f; // One red per quarter-second frame
    C_WeaponBossLaser& laser = MakeLaser();
    laser.firing = true;
    Frame(laser, 0.25f);
    Frame(laser, 0.25f);
    EXPECT_TRUE(charge.charging);
    EXPECT_EQ(lines, (std::vector<std::string>{"Exploding: 1 MaxCharge: 3", "Exploding: 2 MaxCharge: 3"}));
    // Charged this frame: its own update keeps the red and clears the flag; left alone, the red
    // falls by ChargeStep each frame, not below 0.
    charge.Update(0.25f);
    EXPECT_FALSE(charge.charging);
    EXPECT_FLOAT_EQ(Get<C_Mesh>(asteroid)->emissive.x, 2.0f);
    charge.ChargeStep = 1.5f;
    charge.Update(0.25f);
    EXPECT_FLOAT_EQ(Get<C_Mesh>(asteroid)->emissive.x, 0.5f);
    charge.Update(0.25f);
    EXPECT_FLOAT_EQ(Get<C_Mesh>(asteroid)->emissive.x, 0.0f);
    // Charged back up to MaxCharge, it is destroyed.
    charge.ChargeStep = 4.0f;
    Get<C_Mesh>(asteroid)->emissive.x = 2.0f;
    Frame(laser, 0.25f);
    EXPECT_EQ(lines.back(), "Exploding: 3 MaxCharge: 3");
    EXPECT_FALSE(Active(asteroid));
}

TEST_F(C_WeaponBossLaserTest, TheFadeThinsTheBeamAsksForTheEndSoundAndStopsTheVoiceByWidth)
{
    ClearPath();
    C_WeaponBossLaser& laser = MakeLaser(R"({ "velocity": 1, "size": 1400 })");
    laser.firing = true;
    Frame(laser, 0.1f);
    EXPECT_TRUE(VoiceOf(laser).pending);
    laser.firing = false;
    Hush(SoundOf(laser));
    // Widths at the fading frames' start: 1400, 1350, 1300 ask nothing; 1250 asks for the end.
    for (int frame = 0; frame < 3; ++frame) Frame(laser, 0.1f);
    EXPECT_FALSE(SoundOf(laser).play);
    Frame(laser, 0.1f);
    EXPECT_EQ(SoundOf(laser).audioName, "BossHyperEnd");
    EXPECT_TRUE(SoundOf(laser).play);
    EXPECT_TRUE(VoiceOf(laser).pending);
    // Below 500 the voice loses its request and stops, every fading frame.
    while (BeamOf(laser).scale.x >= 500.0f) Frame(laser, 0.1f);
    Frame(laser, 0.1f);
    EXPECT_FALSE(VoiceOf(laser).pending);
    Frame(laser, 0.1f);
    EXPECT_FALSE(VoiceOf(laser).pending);
    // At zero width the beam is parked at the muzzle with no length.
    while (BeamOf(laser).scale.x > 0.0f) Frame(laser, 0.1f);
    Frame(laser, 0.1f);
    EXPECT_FLOAT_EQ(laser.length, 0.0f);
    EXPECT_FLOAT_EQ(BeamOf(laser).scale.x, 0.0f);
    ExpectVec3Near(BeamOf(laser).position, Vec3(25.0f, 0.0f, MUZZLE_Z), 1e-3f);
    // With the default width the end sound and the stop come in the first fading frame.
    C_WeaponBossLaser& thin = MakeBeam<C_WeaponBossLaser>(CT_WeaponBossLaser, "{}", "Test_Thin");
    thin.firing = true;
    Frame(thin, 0.1f);
    thin.firing = false;
    Hush(SoundOf(thin));
    Frame(thin, 0.1f);
    EXPECT_EQ(SoundOf(thin).audioName, "BossHyperEnd");
    EXPECT_FALSE(VoiceOf(thin).pending);
}

TEST_F(C_WeaponBossLaserTest, TheChargeSoundPlaysOnTheFirstShotAfterInitializeOnly)
{
    ClearPath();
    C_WeaponBossLaser& laser = MakeLaser();
    laser.firing = true;
    Frame(laser);
    EXPECT_EQ(SoundOf(laser).audioName, "BossHyperCharge");
    EXPECT_TRUE(SoundOf(laser).play);
    EXPECT_EQ(Get<C_Mesh>(laser.owner)->animationName, "Shoot");
    laser.firing = false;
    for (int frame = 0; frame < 10; ++frame) Frame(laser);
    Hush(SoundOf(laser));
    laser.firing = true;
    Frame(laser);
    EXPECT_FALSE(SoundOf(laser).play);
    laser.Initialize();
    Frame(laser);
    EXPECT_EQ(SoundOf(laser).audioName, "BossHyperCharge");
}

TEST_F(C_WeaponBossLaserTest, NothingHappensWhilePausedOrWithoutALiveOwner)
{
    C_WeaponBossLaser& laser = MakeLaser();
    laser.firing = true;
    Frame(laser);
    const float length = laser.length;
    const Vec3 at = BeamOf(laser).position;
    SetPaused(true);
    for (int frame = 0; frame < 5; ++frame) Frame(laser);
    EXPECT_FLOAT_EQ(laser.length, length);
    ExpectVec3Near(BeamOf(laser).position, at);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 1000.0f);
    SetPaused(false);
    Object(boss).pendingDestroy = true;
    Frame(laser);
    EXPECT_FLOAT_EQ(laser.length, length);
}

TEST_F(C_WeaponBossLaserTest, VelocityDecidesTheBeamsSenseAndBadKeysKeepTheirDefaults)
{
    struct Case
    {
        const char* config;
        Vec3 direction;
    };
    for (const Case& c : {Case{"{}", Vec3(0.0f, 0.0f, 1.0f)}, Case{R"({ "velocity": -3 })", Vec3(0.0f, 0.0f, -1.0f)},
                          Case{R"({ "velocity": 0 })", Vec3()}})
    {
        SCOPED_TRACE(c.config);
        C_WeaponBossLaser& laser = MakeBeam<C_WeaponBossLaser>(CT_WeaponBossLaser, c.config);
        ExpectVec3Near(laser.beamDirection, c.direction);
    }
    lines.clear();
    C_WeaponBossLaser& laser = MakeBeam<C_WeaponBossLaser>(
        CT_WeaponBossLaser, R"({ "size": 1e39, "lasertravelspeed": -1e39, "velocity": 1e40, "firerate": 0 })");
    EXPECT_FLOAT_EQ(laser.size, 250.0f);
    EXPECT_FLOAT_EQ(laser.travelSpeed, 50000.0f);
    EXPECT_FLOAT_EQ(laser.velocity, 1.0f);
    EXPECT_FLOAT_EQ(laser.firerate, 0.25f);
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(C_WeaponBossLaserTest, ARigSpawnedMidLevelFiresAsOneLoadedWithTheLevel)
{
    ASSERT_TRUE(levels->InitOnSpawn);
    const int rig = levels->InstantiatePrefab("Weapons_HyperRig.json", "Test_Rig", "dontsave", "");
    C_WeaponBossLaser& laser = *Get<C_WeaponBossLaser>(rig);
    EXPECT_EQ(Get<C_TransformInstance>(laser.laserObject)->instances.size(), 1u);
    EXPECT_EQ(Get<C_SoundInstance>(laser.laserObject)->voices.size(), 1u);
    EXPECT_EQ(Get<C_SoundInstance>(laser.laserObject)->audioName, "BossHyperShoot");
    EXPECT_EQ(laser.emitterMembers[0].size(), 2u);
    PlaceWeapon(Vec3(25.0f, 0.0f, 1000.0f), "Test_Rig");
    laser.firing = true;
    Frame(laser, 0.05f);
    EXPECT_EQ(laser.hitObject, Index("Target_Unit"));
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 998.0f);
}

TEST_F(C_WeaponBossLaserTest, RefusedBeamPrefabNamesReadAsMissingFilesAndBothBeamsRunWithout)
{
    const char* const names[] = {"../gameobjects/Laser_Mesh.json", "/tmp/Laser_Mesh.json",
                                 "gameobjects/Laser_Mesh.json", "..\\Laser_Mesh.json", ""};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        Json::Value config = ParseJson(R"({ "size": 10 })");
        config["lasermesh"] = name;
        const std::string text = config.toStyledString();
        lines.clear();
        C_WeaponBossLaser& hyper = MakeBeam<C_WeaponBossLaser>(CT_WeaponBossLaser, text, "Test_Hyper");
        C_WeaponChargeLaser& part = MakeBeam<C_WeaponChargeLaser>(CT_WeaponChargeLaser, text, "0_Test_Part", true);
        const std::string notFound = "Error | File : " + levels->assetRoot + "data/gameobjects/" + name + " not found";
        EXPECT_EQ(Lines(notFound), 2);
        EXPECT_FALSE(Get<C_TransformInstance>(hyper.laserObject));
        hyper.firing = true;
        part.chargeDuration = 0.1f;
        part.firing = true;
        for (int frame = 0; frame < 3; ++frame)
        {
            Frame(hyper, 0.1f);
            Frame(part, 0.1f);
        }
        EXPECT_EQ(hyper.hitObject, -1);
        EXPECT_FLOAT_EQ(Health("Target_Unit"), 1000.0f);
    }
}
