/*
 * Drives one spawned deployable by hand through its throw, its wait for free space and its expiry.
 * SetUp activates and initialises the object before placing it, and Step then feeds Update slices
 * of 0.125 s. The tests read the outcome from the rigid body's force, the collider's disabled flag
 * and deployed.
 */
#include "EnemyFixture.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_Deployable.h"

class C_DeployableTest : public EnemyFixture
{
protected:
    void SetUp() override
    {
        EnemyFixture::SetUp();
        self = Index("CarrierSpawnerE_Deployable 0");
        Object(self).Activate();
        Object(self).InitializeComponents();
        Place(self, Vec3(40000.0f, 0.0f, 0.0f));
    }
    C_Deployable& D() { return *Get<C_Deployable>(self); }
    bool ColliderOff() { return Get<C_Collider>(self)->disabled; }
    void Step(float dt = 0.125f)
    {
        // Cleared first, so a check after the step sees only the force this one update applied.
        Get<C_RigidBody>(self)->force = Vec3();
        D().Update(dt);
    }
    int self = -1;
};

TEST_F(C_DeployableTest, ThrownWithItsColliderOffThenOnInTheUpdateItIsClear)
{
    EXPECT_TRUE(ColliderOff());
    EXPECT_FALSE(D().deployed);
    SetPaused(true); // Raw time, paused or not
    for (int i = 0; i < 3; ++i)
    {
        Step();
        ExpectVec3Near(Get<C_RigidBody>(self)->force, Vec3(0.0f, 0.0f, 5.0f));
        EXPECT_TRUE(ColliderOff());
    }
    Step(); // 0.5 s: the throw is over, the way is clear
    ExpectVec3Near(Get<C_RigidBody>(self)->force, Vec3());
    EXPECT_TRUE(D().deployed);
    EXPECT_FALSE(ColliderOff());
}

TEST_F(C_DeployableTest, WaitsWhileABodyIsInTheWayAndIsDestroyedStillBlockedAtSixtySeconds)
{
    const int rock = Index("Rock");
    Place(rock, Vec3(40000.0f, 0.0f, 0.0f));
    // One second, twice the length of the throw, so only the rock can still be holding it back.
    for (int i = 0; i < 8; ++i) Step();
    EXPECT_FALSE(D().deployed);
    EXPECT_TRUE(ColliderOff());
    // Objects it does not wait for: inactive ones, and those without a rigid body.
    Object(rock).active = false;
    Place("Character_Camera", Vec3(40000.0f, 0.0f, 0.0f));
    Step();
    EXPECT_TRUE(D().deployed);

    // Takes back the deployment, so the same object can run into its time limit.
    D().Initialize();
    Object(rock).active = true;
    // 59.8 + 0.125 = 59.925, so the first step stays just under sixty seconds.
    D().deployTimer = 59.8f;
    Step();
    EXPECT_TRUE(Active(self));
    Step(); // 60.05 s and still blocked
    EXPECT_LE(Get<C_UnitVital>(self)->healthPoint, 0.0f);
    EXPECT_FALSE(Active(self));
    EXPECT_FALSE(D().deployed);
}
