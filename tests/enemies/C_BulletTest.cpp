/*
 * Checks one bullet, updated by hand against a target it is placed on top of: what it strikes,
 * what it passes through and how it ages. A strike takes 5 health from the target and kills the
 * bullet through its own C_UnitVital, so Dead() is how the tests see a hit or a spent life.
 */
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/ObjectManager.h"
#include "enemies/C_Bullet.h"
#include "physics/C_RigidBody.h"
#include "weapons/HomingFixture.h"

class C_BulletTest : public HomingFixture
{
protected:
    static constexpr const char* BULLET = "Bullet_Test";

    C_Bullet& Bullet() { return *Find<C_Bullet>(BULLET); }
    C_UnitVital& Vital(const std::string& name) { return *Find<C_UnitVital>(name); }
    bool Dead() { return Vital(BULLET).bDead; }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) Bullet().Update(FRAME);
    }
};

TEST_F(C_BulletTest, InitializeSetsItUpAsADilatableShotOfNoSide)
{
    const GameObject& bullet = Object(Index(BULLET));
    EXPECT_EQ(bullet.tag, "dontsave");
    EXPECT_FLOAT_EQ(Bullet().lifeLeft, 5.0f);
    EXPECT_TRUE(Find<C_Collider>(BULLET)->disabled);
    EXPECT_EQ(Find<C_Collider>(BULLET)->weaponOwner, 0);
    EXPECT_TRUE(Vital(BULLET).noHitFeedback);
    EXPECT_TRUE(Find<C_Transform>(BULLET)->dilatable);
}

TEST_F(C_BulletTest, StrikesTheShipAndAsteroidsOnlyAndEndsWithItsSound)
{
    struct Case
    {
        int tag;
        bool struck;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases)
    {
        // Revives the bullet that the case before killed; without it the tag 2 case would read the
        // old death as a strike.
        Vital(BULLET).Initialize();
        Vital("Target_Module").healthPoint = 200.0f;
        Find<C_Collider>("Target_Module")->collisionTag = c.tag;
        Place(BULLET, Find<C_Transform>("Target_Module")->position);
        Step();
        EXPECT_EQ(Dead(), c.struck) << c.tag;
        // The world origin is the hit point; health has no shield here.
        EXPECT_FLOAT_EQ(Vital("Target_Module").healthPoint, c.struck ? 195.0f : 200.0f) << c.tag;
    }
    const C_Sound& sound = *Find<C_Sound>(BULLET);
    EXPECT_EQ(sound.audioName, "HitByGreenBall");
    EXPECT_TRUE(sound.diffVari);
    EXPECT_EQ(sound.numOfVari, 3);
}

TEST_F(C_BulletTest, BossesArePassedThrough)
{
    Find<C_Collider>("Target_Module")->collisionTag = 1;
    ObjectManager* objects = om;
    // Tag 1 alone would be struck, as the test above shows; the boss component on the same object
    // is what makes the bullet pass.
    objects->AddComponent(Index("Target_Module"), CT_LaserBoss, Json::Value(), Json::Value());
    Place(BULLET, Find<C_Transform>("Target_Module")->position);
    Step();
    EXPECT_FALSE(Dead());
}

TEST_F(C_BulletTest, StrikesItselfWhenItsOwnColliderHasTheShipsTag)
{
    // Its own object is scanned too. Meant.
    Find<C_Collider>(BULLET)->collisionTag = 0;
    Step();
    EXPECT_TRUE(Dead());
}

TEST_F(C_BulletTest, AgesByItsOwnTimeScaleOnlyAndPutsItBack)
{
    SetTimeScale(0.25f); // The global scale does not age it
    Step(299);
    EXPECT_FALSE(Dead());
    Find<C_Transform>(BULLET)->timeScale = 0.5f;
    const float before = Bullet().lifeLeft;
    // Cleared so that the length read below is this one update's push: 5 is half the bullet's
    // speed of 10.
    Find<C_RigidBody>(BULLET)->force = Vec3();
    Step();
    EXPECT_NEAR(Bullet().lifeLeft, before - FRAME * 0.5f, 1e-6f);
    // The slowdown holds for one update: Update sets timeScale back to 1, so whatever slows the
    // bullet must set it again each frame.
    EXPECT_FLOAT_EQ(Find<C_Transform>(BULLET)->timeScale, 1.0f);
    EXPECT_NEAR(Length(Find<C_RigidBody>(BULLET)->force), 5.0f, 1e-4f); // speed x 0.5
    SetPaused(true);                                                    // No pause rule: it runs out while paused
    Step(2);
    EXPECT_TRUE(Dead());
}
