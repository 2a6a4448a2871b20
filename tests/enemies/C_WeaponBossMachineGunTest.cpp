// The hive boss's machine gun on the hive rig: the ring and its bursts in turn, hits on the
// ship alone at the ball's width, the per-ball time scale, the muzzle offset and bad data.
#include "combat/C_UnitVital.h"
#include "core/MathHelpers.h"
#include "weapons/HiveRigFixture.h"

namespace
{
// Balls() is the rig's own gun (velocity 3000, lifespan 5, firerate 0.25), and Ball(slot) is the
// record of one of its ring slots. Tests that need other settings mount a second gun with MakeGun.
class C_WeaponBossMachineGunTest : public HiveRigFixture
{
protected:
    C_WeaponBossMachineGun& MakeGun(const std::string& settings)
    {
        return *Get<C_WeaponBossMachineGun>(MountOnBoss("Test_BossGun", CT_WeaponBossMachineGun, settings));
    }
    // The ball gun at position aiming along +z, the ship in its path.
    void AimAtShip(const Vec3& position) { PlaceWeapon(position, "HiveBossBall"); }
    float ShipHealth() { return Find<C_UnitVital>(PLAYER_SHIP_OBJECT)->healthPoint; }
    // Updates until slot's ball is gone; the frames it took.
    int FlyOut(C_WeaponBossMachineGun& gun, int slot)
    {
        int frames = 0;
        // The cap is twice the 300 frames that a 5 second ball lives, so a ball that never goes
        // out fails the caller's frame count instead of hanging the test.
        while (Ball(slot).active && frames < 600)
        {
            gun.Update(FRAME);
            ++frames;
        }
        return frames;
    }
    bool BurstShown(const std::vector<int>& group)
    {
        // all_of is true for an empty range, so without the empty check a group with no members
        // would count as shown.
        return !group.empty() && std::all_of(group.begin(), group.end(), [this](int m) { return Active(m); });
    }
};
} // namespace

TEST_F(C_WeaponBossMachineGunTest, RingAndBurstGroupsAreUsedInTurn)
{
    C_WeaponBossMachineGun& gun = Balls();
    ASSERT_EQ(gun.ringSize, 21); // 5 / 0.25 + 1
    ASSERT_EQ(gun.hitEffectCount, 2);
    ASSERT_EQ(gun.hitEffects.size(), 2u);
    const C_TransformInstance& records = *Get<C_TransformInstance>(gun.projectileObject);
    EXPECT_TRUE(records.dilatable);
    EXPECT_EQ(records.instances.size(), 21u);
    EXPECT_EQ(Object(gun.projectileObject).name, "Laser");
    // 22 shots go one past the 21 slots: shot 20 brings ringIndex back to 0, and shot 21 uses slot
    // 0 again and leaves 1.
    for (int shot = 0; shot < 22; ++shot)
    {
        // Each shot sets the cooldown to 0.25, which would refuse the next Fire.
        gun.cooldown = 0.0f;
        ASSERT_TRUE(gun.Fire());
        EXPECT_EQ(gun.ringIndex, (shot + 1) % 21);
        EXPECT_FLOAT_EQ(gun.cooldown, 0.25f);
    }
    EXPECT_FALSE(gun.Fire()); // The cooldown holds it

    gun.PlayHitEffect(Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(BurstShown(gun.hitEffects[0]));
    EXPECT_FALSE(BurstShown(gun.hitEffects[1]));
    ExpectVec3Near(Get<C_Transform>(gun.hitEffects[0][0])->position, Vec3(1.0f, 2.0f, 3.0f));
    gun.PlayHitEffect(Vec3());
    EXPECT_TRUE(BurstShown(gun.hitEffects[1]));
    // With two groups the cursor is back at 0 after two bursts, so this third one takes group 0
    // again.
    gun.PlayHitEffect(Vec3());
    EXPECT_EQ(gun.hitEffectCursor, 1); // Back to group 0, then on to 1
}

TEST_F(C_WeaponBossMachineGunTest, TooFewSlotsForABurstSkipTheBurst)
{
    C_WeaponBossMachineGun& gun = MakeGun(R"({"velocity": 3000, "lifespan": 1, "firerate": 0.25})");
    // 1 / 0.25 + 1 = 5 slots, a ring that gets no burst groups at all.
    EXPECT_EQ(gun.ringSize, 5);
    EXPECT_EQ(gun.hitEffectCount, 0);
    EXPECT_TRUE(gun.hitEffects.empty());
    PlaceWeapon(Vec3(0.0f, 0.0f, -2000.0f), "Test_BossGun");
    ASSERT_TRUE(gun.Fire());
    const float before = ShipHealth();
    // At 3000 units a second the 2000 units to the ship take at most 40 frames, inside the ball's
    // 60-frame life. The loop stops at the first loss of health, so exactly one hit is measured.
    for (int frame = 0; frame < 60 && ShipHealth() == before; ++frame) gun.Update(FRAME);
    EXPECT_FLOAT_EQ(ShipHealth(), before - 30.0f);
    // A hit without burst groups must leave the cursor alone and, as the next check shows, log
    // nothing.
    EXPECT_EQ(gun.hitEffectCursor, 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_WeaponBossMachineGunTest, BallsHitOnlyTheShipAtTheirWidthWithTheContactVector)
{
    // The ball passes 400 units beside the ship's centre: only its 500-unit width reaches it.
    // Beyond the ship stands the fixture's enemy unit, which the ball passes through.
    C_WeaponBossMachineGun& gun = Balls();
    AimAtShip(Vec3(400.0f, 0.0f, -2000.0f));
    ASSERT_TRUE(gun.Fire());
    // The contact is recorded under the weapon object's index, not under that of the object
    // holding the balls.
    const int weapon = Index("HiveBossBall");
    C_Collider& shipCollider = *Find<C_Collider>(PLAYER_SHIP_OBJECT);
    shipCollider.contacts.clear();
    Vec3 ballAtHit;
    while (Ball(0).active)
    {
        // Taken before Update, this is where the coming step will put the ball. The last value
        // kept is therefore the position at the hit, whatever happens to the record afterwards.
        ballAtHit = Ball(0).position + gun.projectileVelocities[0] * FRAME;
        gun.Update(FRAME);
    }
    EXPECT_FLOAT_EQ(ShipHealth(), 70.0f);
    ASSERT_EQ(shipCollider.contacts.count(weapon), 1u);
    const ColliderContact& contact = shipCollider.contacts[weapon].front();
    EXPECT_EQ(contact.state, 0);
    // Meant: the "point" is the vector from the ball to the ship.
    ExpectVec3Near(contact.vector, Vec3() - ballAtHit, 1e-2f);
    EXPECT_TRUE(BurstShown(gun.hitEffects[0]));
    // A hit takes 30, as the ship's drop to 70 shows, so an untouched 20 proves that the ball did
    // no damage here.
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 20.0f);

    // A ball that leaves from behind the ship flies through the enemy unit ahead and expires.
    AimAtShip(Vec3(25.0f, 0.0f, 1000.0f));
    gun.cooldown = 0.0f;
    ASSERT_TRUE(gun.Fire());
    // The first shot used slot 0, so this ball is in slot 1.
    const int frames = FlyOut(gun, 1);
    EXPECT_NEAR(frames, 300, 2); // Its whole lifespan of 5 s
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 20.0f);
    EXPECT_FLOAT_EQ(ShipHealth(), 70.0f);
}

TEST_F(C_WeaponBossMachineGunTest, ASlowedBallSetsTheCooldownAndItsScaleIsReset)
{
    C_WeaponBossMachineGun& gun = Balls();
    // 5000 units above the ship, both balls fly free and no hit disturbs the timing.
    AimAtShip(Vec3(0.0f, 5000.0f, 0.0f));
    ASSERT_TRUE(gun.Fire());
    gun.cooldown = 0.0f;
    ASSERT_TRUE(gun.Fire());
    SetTimeScale(0.5f);
    // A ball's own scale multiplies the global one: 0.5 x 0.2 = 0.1, so ball 1 moves 5 units in a
    // frame while ball 0 moves 25.
    Ball(1).timeScale = 0.2f;
    const Vec3 start0 = Ball(0).position;
    const Vec3 start1 = Ball(1).position;
    gun.cooldown = 1.0f;
    gun.Update(FRAME);
    EXPECT_NEAR(Ball(0).position.z - start0.z, 3000.0f * FRAME * 0.5f, 1e-2f);
    EXPECT_NEAR(Ball(1).position.z - start1.z, 3000.0f * FRAME * 0.5f * 0.2f, 1e-2f);
    EXPECT_NEAR(gun.projectileLifetimes[1], 5.0f - FRAME * 0.1f, 1e-5f);
    // The slowing lasts for one Update, so whatever slows a ball has to set its scale again each
    // frame.
    EXPECT_FLOAT_EQ(Ball(1).timeScale, 1.0f);
    // The cooldown follows the slowed ball's 0.1, not the global 0.5 at which ball 0 moves.
    EXPECT_NEAR(gun.cooldown, 1.0f - FRAME * 0.5f * 0.2f, 1e-6f);
    gun.Update(FRAME); // Nobody slowed: the cooldown runs at the global scale
    EXPECT_NEAR(gun.cooldown, 1.0f - FRAME * 0.5f * 0.2f - FRAME * 0.5f, 1e-6f);
}

TEST_F(C_WeaponBossMachineGunTest, InactiveBallsFreezeAndFireWakesThem)
{
    C_WeaponBossMachineGun& gun = Balls();
    AimAtShip(Vec3(0.0f, 5000.0f, 0.0f));
    ASSERT_TRUE(gun.Fire());
    // Switching off the object that holds the balls stops the cooldown as well as the flight, so
    // it still reads the 0.25 set by Fire.
    Object(gun.projectileObject).active = false;
    const Vec3 held = Ball(0).position;
    gun.Update(FRAME);
    ExpectVec3Near(Ball(0).position, held);
    EXPECT_FLOAT_EQ(gun.cooldown, 0.25f);
    gun.cooldown = 0.0f;
    ASSERT_TRUE(gun.Fire());
    EXPECT_TRUE(Active(gun.projectileObject));

    gun.DeactivateProjectiles();
    EXPECT_FALSE(Ball(0).active);
    EXPECT_FALSE(Ball(1).active);

    SetPaused(true);
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(gun.cooldown, 0.25f);
}

TEST_F(C_WeaponBossMachineGunTest, MuzzleOffsetKeepsTheAxesOfTheCall)
{
    C_WeaponBossMachineGun& gun = Balls();
    gun.SetMuzzleOffset(1000.0f, 200.0f);
    C_Transform& weapon = *Find<C_Transform>("HiveBossBall");
    weapon.rotation = Vec3(0.0f, 90.0f, 0.0f);
    // The turn comes after SetMuzzleOffset. If the offset followed the weapon's axes, 90 degrees
    // about y would move the ball's start away from x + 1000, z + 200.
    weapon.UpdateMatrix();
    ASSERT_TRUE(gun.Fire());
    ExpectVec3Near(Ball(0).position, BOSS + Vec3(1000.0f, 0.0f, 200.0f), 1e-2f);
    ExpectVec3Near(Ball(0).scale, Vec3(500.0f, 500.0f, 3000.0f));
}

TEST_F(C_WeaponBossMachineGunTest, SerializeWritesItsThreeKeys)
{
    const Json::Value out = Balls().Serialize(false);
    // getMemberNames returns the keys sorted, so this list is alphabetical, whatever order they
    // were written in.
    EXPECT_EQ(out.getMemberNames(), (std::vector<std::string>{"firerate", "lifespan", "velocity"}));
    EXPECT_FLOAT_EQ(out["velocity"].asFloat(), 3000.0f);
    EXPECT_FLOAT_EQ(out["lifespan"].asFloat(), 5.0f);
    EXPECT_FLOAT_EQ(out["firerate"].asFloat(), 0.25f);
}

TEST_F(C_WeaponBossMachineGunTest, BadDataKeepsDefaultsAndBoundsTheRing)
{
    // The first two rings have 5 slots: a refused firerate falls back to 0.25, and velocity plays
    // no part in the ring's size. 1e39 is beyond the range of a float. The last case would ask for
    // about a billion slots.
    const struct
    {
        const char* settings;
        int ring;
        const char* line;
    } cases[] = {
        {R"({"velocity": 100, "lifespan": 1, "firerate": 0})", 5,
         R"(Weapon : "Test_BossGun" key "firerate" value 0 is not positive, kept 0.250000)"},
        {R"({"velocity": 1e39, "lifespan": 1, "firerate": 0.25})", 5,
         R"(Weapon : "Test_BossGun" key "velocity" value 1e+39 is not finite, kept 0.000000)"},
        {R"({"velocity": 100, "lifespan": 1000000, "firerate": 0.001})", C_WeaponBase::MAX_RING_SLOTS,
         R"(Weapon : "Test_BossGun" ring of lifespan 1000000.000000 / firerate 0.001000 bounded to 2048 slots)"},
    };
    for (const auto& c : cases)
    {
        C_WeaponBossMachineGun& gun = MakeGun(c.settings);
        EXPECT_EQ(gun.ringSize, c.ring) << c.settings;
        // The log is not cleared between cases. The count stays 1 because each case expects a
        // different line.
        EXPECT_EQ(Lines(c.line), 1) << c.settings;
        EXPECT_TRUE(std::isfinite(gun.velocity));
    }
}
