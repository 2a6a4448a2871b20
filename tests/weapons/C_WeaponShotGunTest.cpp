// The spread gun on the weapon fixture: the ring, a volley's slots, draws and angles on a
// seeded generator, strikes with the exact-tag colour rule, retiring swarm members struck
// again, silent expiry and the flash.
#include "WeaponFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/MathHelpers.h"
#include "graphics/C_Particle.h"
#include "physics/C_RigidBody.h"
#include "weapons/C_WeaponShotGun.h"

namespace
{
class C_WeaponShotGunTest : public WeaponFixture
{
protected:
    static constexpr const char* SPREAD_OBJECT = "Character_Weapon_ShotGun";

    void SetUp() override
    {
        WeaponFixture::SetUp();
        // Pellets start at the weapon's position, so targets meant to be struck are placed at x =
        // 25 too.
        PlaceWeapon(Vec3(25.0f, 0.0f, 0.0f), SPREAD_OBJECT);
    }

    C_WeaponShotGun& Spread() { return *Find<C_WeaponShotGun>(SPREAD_OBJECT); }
    // Returns the live record in the ring, not a copy, so it shows the pellet's state after later
    // updates.
    InstanceTransform& Pellet(int slot)
    {
        return Get<C_TransformInstance>(Spread().projectileObject)->instances[static_cast<size_t>(slot)];
    }
    bool FireNow()
    {
        // Fire refuses while the gun cools down; clearing the timer lets volleys follow each other
        // without stepping time.
        Spread().cooldown = 0.0f;
        return Spread().Fire();
    }
    int LivePellets()
    {
        int live = 0;
        for (const InstanceTransform& record : Get<C_TransformInstance>(Spread().projectileObject)->instances)
            live += record.active ? 1 : 0;
        return live;
    }
};
} // namespace

TEST_F(C_WeaponShotGunTest, AVolleyTakesTenSlotsThirtyDrawsAndSpreadsAroundTheAim)
{
    C_WeaponShotGun& gun = Spread();
    ASSERT_EQ(gun.ringSize, 30); // (int(0.5 / 0.25) + 1) x 10
    GameSrand(7);
    std::vector<float> draws;
    // One draw more than a volley needs. If the gun took exactly thirty, the next number from the
    // generator must equal the last one stored here.
    for (int i = 0; i < 31; ++i) draws.push_back(GameRand01());
    GameSrand(7);
    ASSERT_TRUE(FireNow());
    EXPECT_EQ(gun.ringIndex, 10);
    EXPECT_FLOAT_EQ(GameRand01(), draws[30]); // Exactly thirty draws
    for (int slot = 0; slot < 10; ++slot)
    {
        SCOPED_TRACE(slot);
        const size_t d = static_cast<size_t>(slot) * 3;
        // Each pellet uses three consecutive draws, for z, then y, then x. A draw of 0.25 gives 5
        // - 2.5 = 2.5 degrees, and the whole range runs from 5 down to -5.
        const Vec3 angles(5.0f - 10.0f * draws[d + 2], 5.0f - 10.0f * draws[d + 1], 5.0f - 10.0f * draws[d]);
        ExpectVec3Near(Pellet(slot).rotation, angles, 1e-4f);
        EXPECT_GE(angles.x, -5.0f);
        EXPECT_LE(angles.x, 5.0f);
        ExpectVec3Near(Pellet(slot).position, Vec3(25.0f, 0.0f, 0.0f));
        // The tolerance is wider than for the angles because rounding grows with the speed of
        // 6000.
        ExpectVec3Near(gun.projectileVelocities[static_cast<size_t>(slot)],
                       EulerToMatrix(angles).TransformDirection(Vec3(0.0f, 0.0f, 6000.0f)), 1e-2f);
        EXPECT_FLOAT_EQ(gun.projectileLifetimes[static_cast<size_t>(slot)], 0.5f);
    }
    EXPECT_FALSE(Pellet(10).active);
    EXPECT_FALSE(gun.Fire()); // Cooling down
    // The ring index goes from 10 to 20 and then from 30 back to 0.
    FireNow();
    FireNow();
    EXPECT_EQ(gun.ringIndex, 0); // The third volley fills the ring
    const C_Sound& sound = *Find<C_Sound>(SPREAD_OBJECT);
    EXPECT_EQ(sound.audioName, "ShotGun");
    EXPECT_TRUE(sound.diffVari);
    EXPECT_EQ(sound.numOfVari, 2);
    EXPECT_TRUE(sound.play);
}

TEST_F(C_WeaponShotGunTest, AVolleyInheritsTheShipsMotionAndGainsEnergyOnce)
{
    Find<C_RigidBody>(PLAYER_SHIP_OBJECT)->velocity = Vec3(1.0f, 0.0f, 0.0f);
    Energy().energyLevel = 0.0f;
    ASSERT_TRUE(FireNow());
    EXPECT_FLOAT_EQ(Energy().energyLevel, 2.0f);
    // Rebuilt from the pellet's own rotation, so the random spread cancels out and only the ship's
    // share remains: 1 along x on the ship counts as 60 on the pellet.
    const Vec3 still = EulerToMatrix(Pellet(3).rotation).TransformDirection(Vec3(0.0f, 0.0f, 6000.0f));
    ExpectVec3Near(Spread().projectileVelocities[3], still + Vec3(60.0f, 0.0f, 0.0f), 1e-2f);
}

TEST_F(C_WeaponShotGunTest, StrikesBurstRedOnlyOnTheExactEnemyTags)
{
    struct Case
    {
        const char* tag;
        bool red;
    };
    // EnemyBoss starts with Enemy and still gets the gun's own colour, which rules out a prefix
    // match.
    const Case cases[] = {{"Enemy", true}, {"Enemydontsave", true}, {"EnemyBoss", false}, {"Ally", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        C_WeaponShotGun& gun = Spread();
        // A pellet covers 6000 / 60 = 100 units in a frame, enough to reach a target of this size
        // centred 150 ahead in the single update below.
        MoveObject("Target_Unit", Vec3(25.0f, 0.0f, 150.0f), 100.0f);
        Object(Index("Target_Unit")).tag = c.tag;
        Object(Index("Target_Unit")).Activate();
        Find<C_UnitVital>("Target_Unit")->healthPoint = 1000.0f;
        // Read before firing, because the volley moves the index on by ten. It names the first
        // pellet's slot, whose hit effect is checked below.
        const int first = gun.ringIndex;
        ASSERT_TRUE(FireNow());
        gun.Update(FRAME);
        // Ten pellets at 15 each take 150 from the 1000 restored for every case.
        EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 850.0f); // All ten pellets
        const Vec3 burst = Get<C_Particle>(gun.hitEffects[static_cast<size_t>(first)][0])->minColorStart;
        ExpectVec3Near(burst, c.red ? Vec3(1.0f, 0.0f, 0.0f) : gun.color);
    }
}

TEST_F(C_WeaponShotGunTest, ARetiringSwarmMemberIsStillStruckAndEndsThePellet)
{
    C_WeaponShotGun& gun = Spread();
    PlaceSwarmMember(0, Vec3(25.0f, 0.0f, 150.0f), 60.0f);
    // A pending member is on its way out but still active, so it can be struck.
    Find<C_TransformInstance>("Swarm")->instances[0].pending = true;
    Energy().energyLevel = 0.0f;
    ASSERT_TRUE(FireNow());
    gun.Update(FRAME);
    EXPECT_FALSE(Find<C_TransformInstance>("Swarm")->instances[0].active);
    // The spread may carry some pellets past the member, so the test asks only that at least one
    // was used up.
    EXPECT_LT(LivePellets(), 10);
    EXPECT_GT(Energy().energyLevel, 2.0f); // The volley, then each strike
}

TEST_F(C_WeaponShotGunTest, PelletsRunOutSilentlyAndTheFlashShrinksWhilePaused)
{
    C_WeaponShotGun& gun = Spread();
    MoveObject("Target_Unit", Vec3(0.0f, -9000.0f, 0.0f), 100.0f); // Out of range
    ASSERT_TRUE(FireNow());
    C_Sound& sound = *Find<C_Sound>(SPREAD_OBJECT);
    // The shot itself started the sound. Clearing the flag and the energy lets the end of the test
    // see whether expiry touches either.
    sound.play = false;
    Energy().energyLevel = 0.0f;
    SetPaused(true);
    // The pause must stop the pellets in this update, while the flash still shrinks in the late
    // update after it.
    gun.Update(0.1f);
    ExpectVec3Near(Pellet(0).position, Vec3(25.0f, 0.0f, 0.0f));
    gun.LateUpdate(0.1f);
    ExpectVec3Near(Get<C_Transform>(gun.flashObject)->scale, Vec3(20.0f, 20.0f, 20.0f), 1e-4f);
    SetPaused(false);
    // Six steps make 0.6 s, past the pellet lifetime of 0.5 s even with rounding.
    for (int frame = 0; frame < 6; ++frame) gun.Update(0.1f);
    EXPECT_EQ(LivePellets(), 0);
    EXPECT_FALSE(Active(gun.slotLights[0]));
    EXPECT_FALSE(Active(gun.hitEffects[0][0]));
    EXPECT_FALSE(sound.play);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 0.0f);
}
