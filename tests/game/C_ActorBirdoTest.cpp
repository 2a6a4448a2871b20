// The actor ship: its parts assembled and hidden at start, the launch's facing, the flight per
// frame and hiding once far from the player's ship.
#include "../fixtures/scripts/ScriptFixture.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "game/C_ActorBirdo.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"

namespace
{
class C_ActorBirdoTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        Start("Level_Other.json");
        // After the start, so the actor and its parts go through their steps at once.
        actor = om->GetComponentOf<C_ActorBirdo>(levels->InstantiatePrefab("ActorBirdo.json", "Actor", "dontsave", ""));
        ASSERT_NE(actor, nullptr);
    }

    std::vector<int> Parts() const
    {
        std::vector<int> parts = {actor->body, actor->engine};
        parts.insert(parts.end(), actor->thrusters.begin(), actor->thrusters.end());
        return parts;
    }
    Vec3 BodyAt() { return Get<C_Transform>(actor->body)->position; }

    C_ActorBirdo* actor = nullptr;
};
} // namespace

TEST_F(C_ActorBirdoTest, ItsPartsAreMountedOnTheBodyAndHiddenAtStart)
{
    ASSERT_EQ(actor->thrusters.size(), 3u);
    const char* names[] = {"ActorBirdo_Body", "ActorBirdo_Engine", "ActorBirdo_Thruster1", "ActorBirdo_Thruster2",
                           "ActorBirdo_Thruster3"};
    const std::vector<int> parts = Parts();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        ASSERT_NE(om->GetObject(parts[i]), nullptr) << names[i];
        EXPECT_EQ(om->GetObject(parts[i])->name, names[i]);
        EXPECT_FALSE(Active(parts[i])) << names[i];
        if (i > 0)
        {
            EXPECT_EQ(Get<C_Mount>(parts[i])->targetIndex, actor->body) << names[i];
        }
    }
    EXPECT_EQ(Get<C_Mesh>(actor->engine)->animationName, "Idle");
    ExpectVec3Near(Get<C_Transform>(actor->engine)->scale, Vec3(2.0f, 2.0f, 2.0f));
    // The big thruster keeps its prefab's place; the two small ones sit either side.
    ExpectVec3Near(Get<C_Mount>(actor->thrusters[0])->positionOffset, Vec3(0.0f, 0.0f, -145.0f));
    ExpectVec3Near(Get<C_Mount>(actor->thrusters[1])->positionOffset, Vec3(50.0f, 0.0f, -100.0f));
    ExpectVec3Near(Get<C_Mount>(actor->thrusters[2])->positionOffset, Vec3(-50.0f, 0.0f, -100.0f));
    EXPECT_FLOAT_EQ(Get<C_Particle>(actor->thrusters[1])->scaleFactor, 2.0f);
}

TEST_F(C_ActorBirdoTest, ALaunchShowsItFacingTheDirection)
{
    struct Case
    {
        Vec3 direction;
        Vec3 angles;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f}, {0.0f, -90.0f, 0.0f}},
        {{0.0f, 2.0f, 0.0f}, {90.0f, -90.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        actor->Launch(Vec3(10.0f, 20.0f, 30.0f), c.direction);
        ExpectVec3Near(Get<C_Transform>(actor->body)->rotation, c.angles, 1e-3f);
        ExpectVec3Near(BodyAt(), Vec3(10.0f, 20.0f, 30.0f));
        for (int part : Parts()) EXPECT_TRUE(Active(part));
        for (int thruster : actor->thrusters) ExpectVec3Near(Get<C_Particle>(thruster)->direction, -c.direction);
    }
}

TEST_F(C_ActorBirdoTest, ItFlies200UnitsAFrameWhateverTheFrameTimeAndHoldsStillWhilePaused)
{
    actor->Launch(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    actor->Update(FRAME);
    actor->Update(0.5f);
    ExpectVec3Near(BodyAt(), Vec3(0.0f, 0.0f, 400.0f));
    app->run.paused = true;
    actor->Update(FRAME);
    ExpectVec3Near(BodyAt(), Vec3(0.0f, 0.0f, 400.0f));
    app->run.paused = false;
    for (int part : Parts()) EXPECT_TRUE(Active(part));
}

TEST_F(C_ActorBirdoTest, ItHidesOnceFartherThan120000FromThePlayer)
{
    // The player's stand-in is at the origin: 119900 is near enough, one step on is not.
    actor->Launch(Vec3(0.0f, 0.0f, 119700.0f), Vec3(0.0f, 0.0f, 1.0f));
    actor->Update(FRAME);
    EXPECT_TRUE(Active(actor->body));
    actor->Update(FRAME);
    for (int part : Parts()) EXPECT_FALSE(Active(part));
    // A launch point beyond the range hides it again in its first update; a later launch shows it.
    actor->Launch(Vec3(0.0f, 130000.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f));
    actor->Update(FRAME);
    EXPECT_FALSE(Active(actor->engine));
    actor->Launch(Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Active(actor->engine));
}
