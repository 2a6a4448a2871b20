// The charge laser on the beam fixture: the charge's swelling and aim, the feedback
// particles, the one hit that ends a shot, the full-length end, disabling and re-arming, the
// pause, and the lines for a part without health or a level without "Character".
#include "BeamFixture.h"
#include "core/C_TransformInstance.h"
#include "core/GameRandom.h"
#include "enemies/C_WeaponChargeLaser.h"
#include "graphics/C_Particle.h"
#include "physics/C_RigidBody.h"

namespace
{
class C_WeaponChargeLaserTest : public BeamFixture
{
protected:
    C_WeaponChargeLaser& MakePart(const std::string& config = R"({ "size": 10 })", bool withHealth = true)
    {
        return MakeBeam<C_WeaponChargeLaser>(CT_WeaponChargeLaser, config, "0_Test_Part", withHealth);
    }
    C_Transform& PartTransform(C_WeaponChargeLaser& part) { return *Get<C_Transform>(part.owner); }
    C_Particle& Feedback(C_WeaponChargeLaser& part) { return *Get<C_Particle>(part.emitterMembers[0][0]); }
    // Starts a charge of duration seconds.
    static void StartCharge(C_WeaponChargeLaser& part, float duration)
    {
        part.chargeDuration = duration;
        part.firing = true;
    }
};
} // namespace

TEST_F(C_WeaponChargeLaserTest, TheChargeSwellsThePartAndAimsAtTheShipWithLeadAndJitter)
{
    C_WeaponChargeLaser& part = MakePart();
    EXPECT_EQ(Object(part.laserObject).name, "Boss_ChargeLaser_Mesh");
    EXPECT_FALSE(Active(part.laserObject));
    EXPECT_EQ(part.playerObject, Index(PLAYER_SHIP_OBJECT));
    StartCharge(part, 3.0f);
    Frame(part, 0.5f);
    const float growth = 50.0f / 3.0f * 0.1f * 0.5f;
    ExpectVec3Near(PartTransform(part).scale, Vec3(1.0f + growth, 1.0f + growth, 1.0f + growth));
    EXPECT_FLOAT_EQ(part.chargeTime, 0.5f);
    ExpectVec3Near(part.aimPoint, Vec3()); // A ship at rest: exactly its position
    EXPECT_FALSE(Active(part.laserObject));
    // At speed the aim leads by 10 steps and jitters by up to 10 x the speed, drawn x, y, z.
    Find<C_RigidBody>(PLAYER_SHIP_OBJECT)->velocity = Vec3(3.0f, 0.0f, 4.0f);
    GameSrand(7);
    Vec3 jitter;
    jitter.x = GameRand01() * 100.0f - 50.0f;
    jitter.y = GameRand01() * 100.0f - 50.0f;
    jitter.z = GameRand01() * 100.0f - 50.0f;
    GameSrand(7);
    SetTimeScale(0.5f);
    Frame(part, 0.5f);
    ExpectVec3Near(part.aimPoint, jitter + Vec3(30.0f, 0.0f, 40.0f), 1e-3f);
    EXPECT_FLOAT_EQ(part.chargeTime, 0.75f); // Scaled time
}

TEST_F(C_WeaponChargeLaserTest, FeedbackStreamsPastTwoSecondsAndTheShotHidesIt)
{
    C_WeaponChargeLaser& part = MakePart();
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(25.0f, 0.0f, 5000.0f), 1.0f);
    StartCharge(part, 3.0f);
    for (int frame = 0; frame < 4; ++frame) Frame(part, 0.5f);
    EXPECT_FALSE(Active(part.emitterMembers[0][0])); // 2.0 s is not past two seconds
    Frame(part, 0.5f);
    EXPECT_TRUE(Active(part.emitterMembers[0][0]));
    ExpectVec3Near(Get<C_Transform>(part.emitterMembers[0][0])->position, Vec3(25.0f, 0.0f, 1000.0f));
    ExpectVec3Near(Feedback(part).direction, Vec3()); // Aim point less the ship: the ship is at rest
    EXPECT_FLOAT_EQ(Feedback(part).minDuration, 0.5f - 0.15f);
    EXPECT_FLOAT_EQ(Feedback(part).maxDuration, 1.0f - 0.15f);
    // The frame that reaches the duration shoots: the feedback hides with lifetimes of 0.5.
    Frame(part, 0.5f);
    EXPECT_FALSE(Active(part.emitterMembers[0][0]));
    EXPECT_FLOAT_EQ(Feedback(part).minDuration, 0.5f);
    EXPECT_FLOAT_EQ(Feedback(part).maxDuration, 0.5f);
}

TEST_F(C_WeaponChargeLaserTest, TheFirstFrameWithAColliderTargetDealsOneHitAndEndsTheShot)
{
    C_WeaponChargeLaser& part = MakePart();
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(25.0f, 0.0f, 5000.0f), 100.0f);
    MoveObject("Target_Unit", Vec3(25.0f, 0.0f, -9000.0f), 100.0f);
    PlaceSwarmMember(0, Vec3(25.0f, 0.0f, 3000.0f), 20.0f);
    C_Sound& sound = *Get<C_Sound>(part.owner);
    StartCharge(part, 0.5f);
    Frame(part, 0.25f);
    EXPECT_TRUE(part.firing);
    Frame(part, 0.25f); // Charged: the beam goes out and reaches the ship in this frame
    EXPECT_EQ(sound.audioName, "BossLaserShoot");
    EXPECT_EQ(Get<C_Mesh>(part.owner)->animationName, "Shoot");
    EXPECT_FLOAT_EQ(Health(PLAYER_SHIP_OBJECT), 90.0f);
    const ContactMap& contacts = Find<C_Collider>(PLAYER_SHIP_OBJECT)->contacts;
    ASSERT_EQ(contacts.count(part.owner), 1u);
    ExpectVec3Near(contacts.at(part.owner)[0].vector, Vec3(0.0f, 0.0f, 1.0f), 1e-4f);
    EXPECT_FALSE(Get<C_TransformInstance>(Index("Swarm"))->instances[0].active);
    // EndShot: not drawn in that frame, the part back to its size, the sound stopped.
    EXPECT_FALSE(part.firing);
    EXPECT_FALSE(Active(part.laserObject));
    EXPECT_FLOAT_EQ(part.chargeTime, 0.0f);
    ExpectVec3Near(PartTransform(part).scale, Vec3(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(sound.play);
    Frame(part, 0.25f);
    EXPECT_FLOAT_EQ(Health(PLAYER_SHIP_OBJECT), 90.0f);
}

TEST_F(C_WeaponChargeLaserTest, TheBossItselfStopsTheBeamButIsNotHarmed)
{
    C_WeaponChargeLaser& part = MakePart();
    Get<C_Mount>(part.owner)->targetIndex = Index("Target_Unit");
    MoveObject(PLAYER_SHIP_OBJECT, Vec3(25.0f, 0.0f, 6000.0f), 100.0f);
    StartCharge(part, 0.25f);
    Frame(part, 0.25f);
    EXPECT_FALSE(part.firing); // The shot ended on the boss
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 1000.0f);
    EXPECT_FLOAT_EQ(Health(PLAYER_SHIP_OBJECT), 100.0f);
    EXPECT_TRUE(Find<C_Collider>("Target_Unit")->contacts.empty());
}

TEST_F(C_WeaponChargeLaserTest, ABeamThatMissesEndsTheFrameAfterItReachesFullLength)
{
    C_WeaponChargeLaser& part = MakePart();
    part.playerObject = -1; // No ship to follow: the aim point stays where it was put
    part.aimPoint = Vec3(25.0f, -90000.0f, 1000.0f);
    part.maxLength = 20000.0f;
    StartCharge(part, 0.25f);
    Frame(part, 0.25f);
    ASSERT_TRUE(Active(part.laserObject));
    ExpectVec3Near(part.beamDirection, Vec3(0.0f, -1.0f, 0.0f), 1e-4f);
    EXPECT_FLOAT_EQ(part.length, 15000.0f);
    ExpectVec3Near(Get<C_Transform>(part.laserObject)->scale, Vec3(10.0f, 10.0f, 7500.0f), 1e-2f);
    Frame(part, 0.25f);
    EXPECT_FLOAT_EQ(part.length, 30000.0f); // One step past maxLength for a frame
    EXPECT_TRUE(part.firing);
    Frame(part, 0.25f);
    EXPECT_FALSE(part.firing);
    EXPECT_FALSE(Active(part.laserObject));
}

TEST_F(C_WeaponChargeLaserTest, ADisabledPartStaysRedUntilReArmedWhichHealsAndRestoresIt)
{
    C_WeaponChargeLaser& part = MakePart();
    C_Mesh& mesh = *Get<C_Mesh>(part.owner);
    mesh.diffuse = Vec3(0.2f, 0.3f, 0.4f);
    mesh.emissive = Vec3(0.0f, 0.1f, 0.0f);
    part.PostInitialize();
    StartCharge(part, 3.0f);
    Frame(part, 0.5f);
    C_UnitVital& health = *Get<C_UnitVital>(part.owner);
    health.healthPoint = 0.0f;
    part.disabled = true;
    for (int frame = 0; frame < 3; ++frame) Frame(part, 0.5f);
    ExpectVec3Near(mesh.diffuse, Vec3(1.0f, 0.0f, 0.0f));
    ExpectVec3Near(mesh.emissive, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(part.chargeTime, 0.5f); // Neither charges nor shoots
    EXPECT_FALSE(Active(part.laserObject));
    part.rearm = true;
    Frame(part, 0.5f);
    EXPECT_FALSE(part.disabled || part.rearm || part.firing);
    EXPECT_FLOAT_EQ(health.healthPoint, 50.0f);
    ExpectVec3Near(mesh.diffuse, Vec3(0.2f, 0.3f, 0.4f));
    ExpectVec3Near(mesh.emissive, Vec3(0.0f, 0.1f, 0.0f));
    ExpectVec3Near(PartTransform(part).scale, Vec3(1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(part.chargeTime, 0.0f);
}

TEST_F(C_WeaponChargeLaserTest, NothingChargesWhilePaused)
{
    C_WeaponChargeLaser& part = MakePart();
    StartCharge(part, 3.0f);
    SetPaused(true);
    Frame(part, 0.5f);
    EXPECT_FLOAT_EQ(part.chargeTime, 0.0f);
    ExpectVec3Near(PartTransform(part).scale, Vec3(1.0f, 1.0f, 1.0f));
}

TEST_F(C_WeaponChargeLaserTest, APartWithoutHealthOrALevelWithoutTheShipSaysSoOnce)
{
    MakePart("{}", false);
    EXPECT_EQ(Lines("Weapon : \"0_Test_Part\" has no UnitVital, so it is never disabled"), 1);
    lines.clear();
    Object(Index(PLAYER_SHIP_OBJECT)).name = "Elsewhere";
    C_WeaponChargeLaser& part = MakeBeam<C_WeaponChargeLaser>(CT_WeaponChargeLaser, "{}", "1_Test_Part", true);
    EXPECT_EQ(lines, (std::vector<std::string>{"Weapon : \"1_Test_Part\" finds no \"Character\" to aim at"}));
    EXPECT_FLOAT_EQ(part.velocity, 1.0f); // "velocity" left out: towards the aim point
    part.aimPoint = Vec3(25.0f, 0.0f, 9000.0f);
    StartCharge(part, 0.5f);
    Frame(part, 0.5f);
    ExpectVec3Near(part.aimPoint, Vec3(25.0f, 0.0f, 9000.0f));
    ExpectVec3Near(part.beamDirection, Vec3(0.0f, 0.0f, 1.0f), 1e-4f);
}
