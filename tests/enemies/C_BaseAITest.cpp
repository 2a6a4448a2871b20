/*
 * Checks the forward push a C_BaseAI gives its body while spawning is set. The tests start the
 * timer, raise spawning by hand and call Update directly, so the dt passed in is the time spent.
 * The push lasts until spawnTimer has used up spawningDuration, and the flag then drops on its
 * own.
 */
#include "EnemyFixture.h"
#include "enemies/C_BaseAI.h"

class C_BaseAITest : public EnemyFixture
{
protected:
    void SetUp() override
    {
        EnemyFixture::SetUp();
        drone = Index("PortalE_Drone 0");
        Object(drone).Activate();
    }
    C_BaseAI& AI() { return *Get<C_BaseAI>(drone); }
    // Updates until the push ends (at most 100), counting those that pushed.
    int PushesUntilDone(float dt)
    {
        int pushes = 0;
        for (int i = 0; i < 100 && AI().spawning; ++i)
        {
            C_RigidBody* body = Get<C_RigidBody>(drone);
            // No physics step runs between updates to use the force up, so it is zeroed here; a
            // force left after Update is that update's push.
            if (body) body->force = Vec3();
            AI().Update(dt);
            if (body && Length(body->force) > 0.0f) ++pushes;
        }
        return pushes;
    }
    int drone = -1;
};

TEST_F(C_BaseAITest, PushesForwardForItsDurationOnRawTimeEvenPaused)
{
    struct Case
    {
        // In steps of 0.125 s, which floats hold exactly, 0.5 s gives four pushes; zero or less
        // gives none, yet still ends the spawning.
        float duration;
        int pushes;
    } cases[] = {{0.5f, 4}, {0.0f, 0}, {-1.0f, 0}};
    SetPaused(true);
    engine.app->frameTimer->timeScale = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.duration);
        AI().spawningDuration = c.duration;
        AI().Initialize();
        AI().spawning = true;
        EXPECT_EQ(PushesUntilDone(0.125f), c.pushes);
        EXPECT_FALSE(AI().spawning);
    }
    // Each push is spawningSpeed along its forward axis (+z here).
    AI().spawningDuration = 0.5f;
    AI().Initialize();
    AI().spawning = true;
    Get<C_RigidBody>(drone)->force = Vec3();
    AI().Update(0.125f);
    ExpectVec3Near(Get<C_RigidBody>(drone)->force, Vec3(0.0f, 0.0f, 6.0f));
    // The timer is not reset when a push ends: only Initialize starts it again.
    PushesUntilDone(0.125f);
    AI().spawning = true;
    EXPECT_EQ(PushesUntilDone(0.125f), 0);
}

TEST_F(C_BaseAITest, WithoutABodyItsTimerRunsAndNothingMoves)
{
    C_BaseAI loose(Index("Character_Camera"), 0, Json::Value(), Json::Value());
    loose.spawning = true;
    loose.Update(0.6f);
    EXPECT_FLOAT_EQ(loose.spawnTimer, 0.6f);
    loose.Update(0.6f);
    // Two updates of 0.6 s bring the timer to 1.2; this third adds nothing.
    loose.Update(0.6f);
    EXPECT_FALSE(loose.spawning);
    EXPECT_FLOAT_EQ(loose.spawnTimer, 1.2f);
}
