// The shock-wave gun on the weapon fixture: the blast's damage and push over its two
// spheres, the push from the blast point to beyond the radius, a strike and a fuse in one
// frame, the impact groups shared by every gun, and the explosion sound.
#include "WeaponFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_InvulnerableShield.h"
#include "physics/C_RigidBody.h"
#include "weapons/C_WeaponShockWaveGun.h"

namespace
{
class C_WeaponShockWaveGunTest : public WeaponFixture
{
protected:
    static constexpr const char* WAVE_OBJECT = "Character_WeaponShockWaveGun";

    void SetUp() override
    {
        WeaponFixture::SetUp();
        PlaceWeapon(Vec3(), WAVE_OBJECT);
    }

    C_WeaponShockWaveGun& Wave() { return *Find<C_WeaponShockWaveGun>(WAVE_OBJECT); }

    // A shot fired and moved to centre, then blown up there with no step.
    void BlastAt(const Vec3& centre)
    {
        C_WeaponShockWaveGun& gun = Wave();
        gun.cooldown = 0.0f;
        const int slot = gun.ringIndex;
        ASSERT_TRUE(gun.Fire());
        Get<C_TransformInstance>(gun.projectileObject)->instances[static_cast<size_t>(slot)].position = centre;
        gun.Explode(0.0f, slot);
    }

    void ResetUnit(const std::string& name, const Vec3& at, float scale)
    {
        MoveObject(name, at, scale);
        Object(Index(name)).Activate();
        Find<C_UnitVital>(name)->healthPoint = 100.0f;
        Find<C_RigidBody>(name)->opposingForce = Vec3();
    }
};
} // namespace

TEST_F(C_WeaponShockWaveGunTest, TheBlastDamagesAndPushesWhatItsSpheresReach)
{
    const Vec3 c(0.0f, 0.0f, 5000.0f);
    ResetUnit("Target_Unit", c + Vec3(100.0f, 0.0f, 0.0f), 10.0f);     // Inside the kill sphere
    ResetUnit("Target_Shielded", c + Vec3(0.0f, 600.0f, 0.0f), 10.0f); // Push sphere only, shield unreleased
    ResetUnit("Target_Friend", c + Vec3(0.0f, 0.0f, 300.0f), 10.0f);   // The ship's own side
    PlaceSwarmMember(1, c + Vec3(0.0f, 0.0f, -500.0f), 10.0f);
    PlaceSwarmMember(2, c + Vec3(0.0f, 0.0f, -5000.0f), 10.0f); // Out of reach
    BlastAt(c);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 90.0f);
    ExpectVec3Near(Find<C_RigidBody>("Target_Unit")->opposingForce, Vec3(-27.0f, 0.0f, 0.0f), 1e-3f);
    // Meant: the blast damages and pushes through an unreleased shield.
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Shielded")->healthPoint, 95.0f);
    ExpectVec3Near(Find<C_RigidBody>("Target_Shielded")->opposingForce, Vec3(0.0f, -12.0f, 0.0f), 1e-3f);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Friend")->healthPoint, 100.0f);
    const int swarm = Index("Swarm");
    EXPECT_FALSE(Get<C_TransformInstance>(swarm)->instances[1].active);
    ExpectVec3Near(Get<C_RigidBodyInstance>(swarm)->bodies[1].opposingForce, Vec3(0.0f, 0.0f, 15.0f), 1e-3f);
    EXPECT_TRUE(Get<C_TransformInstance>(swarm)->instances[2].active);
    const C_Sound& sound = *Find<C_Sound>(WAVE_OBJECT);
    EXPECT_EQ(sound.audioName, "ShockwaveExplosion");
    EXPECT_TRUE(sound.diffVari);
    EXPECT_EQ(sound.numOfVari, 2);
    EXPECT_TRUE(sound.play);
    EXPECT_TRUE(Active(Wave().blastEffects[0][0]));
}

TEST_F(C_WeaponShockWaveGunTest, ThePushFadesToTheRadiusAndGrowsAgainBeyondIt)
{
    struct Case
    {
        float distance;
        float scale; // Large bodies are reached while their centre lies beyond the radius
        float push;
    };
    const Case cases[] = {{0.0f, 10.0f, 0.0f},
                          {1.0f, 10.0f, 30.0f * 0.999f},
                          {500.0f, 10.0f, 15.0f},
                          {1000.0f, 50.0f, 0.0f},
                          {1500.0f, 700.0f, 15.0f}};
    const Vec3 c(0.0f, 0.0f, 5000.0f);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.distance);
        ResetUnit("Target_Unit", c + Vec3(k.distance, 0.0f, 0.0f), k.scale);
        BlastAt(c);
        EXPECT_NEAR(Find<C_RigidBody>("Target_Unit")->opposingForce.x, -k.push, 1e-3f);
    }
}

TEST_F(C_WeaponShockWaveGunTest, AStrikeAndARunOutFuseInOneFrameBlastTwice)
{
    C_WeaponShockWaveGun& gun = Wave();
    ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 150.0f), 10.0f);
    Energy().energyLevel = 0.0f;
    ASSERT_TRUE(gun.Fire());
    gun.projectileLifetimes[0] = 0.001f;
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 80.0f); // Two full blasts
    EXPECT_FLOAT_EQ(Energy().energyLevel, 6.0f);                           // The shot and one strike
    EXPECT_FALSE(Get<C_TransformInstance>(gun.projectileObject)->instances[0].active);
}

TEST_F(C_WeaponShockWaveGunTest, AShotWithoutAStrikeDetonatesWhenItsFuseRunsOut)
{
    C_WeaponShockWaveGun& gun = Wave();
    ResetUnit("Target_Unit", Vec3(0.0f, 800.0f, 3000.0f), 10.0f); // Beside the path's end
    ASSERT_TRUE(gun.Fire());
    for (int frame = 0; frame < 29; ++frame) gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 100.0f);
    gun.Update(FRAME);
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 95.0f);
}

TEST_F(C_WeaponShockWaveGunTest, TheImpactGroupsAreTakenInTurnAcrossGuns)
{
    const int other = om->CreateObject("Other_Wave", "", "dontsave", "", "");
    om->AddComponent(other, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(other, CT_WeaponShockWaveGun, Json::Value(), Json::Value());
    C_WeaponShockWaveGun& second = *Get<C_WeaponShockWaveGun>(other);
    second.Load();
    second.Initialize();
    C_WeaponShockWaveGun::impactEffectCursor = 9;
    Wave().PlayImpactEffect(Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(C_WeaponShockWaveGun::impactEffectCursor, 0);
    EXPECT_TRUE(Active(Wave().impactEffects[9][0]));
    second.PlayImpactEffect(Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(C_WeaponShockWaveGun::impactEffectCursor, 1);
    EXPECT_TRUE(Active(second.impactEffects[0][0]));
    ExpectVec3Near(Get<C_Transform>(second.impactEffects[0][1])->position, Vec3(2.0f, 0.0f, 0.0f));
}
