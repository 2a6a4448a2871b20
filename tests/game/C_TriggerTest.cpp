// Trigger volumes: strictly inside, the default radius, the task filter, one-shot and
// persistent firing, revealing a hidden owner, starting its spawner, unknown actions.
#include "enemies/C_Spawner.h"
#include "game/C_Trigger.h"
#include "game/MissionFixture.h"

namespace
{
// Each test moves the character and steps one named trigger by hand, then reads two signs of
// firing: the hidden owner turning active and the mission countdown going up.
class C_TriggerTest : public MissionFixture
{
protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        Load("Level_Triggers.json");
        // Hidden before the level starts, so an owner found active later shows that its trigger
        // fired. It also means the triggers are stepped while their owners are inactive.
        for (const char* name : {"Gate", "Wide", "Lamp", "Listed", "Keyed", "Nest", "Orphan"})
            Object(Index(name)).active = false;
        engine.app->StartLevel();
        // From zero the countdown counts firings, since each one by "Gate", "Lamp" or "Listed"
        // adds 10.
        missions->countdown = 0.0f;
        // Far outside even the default radius of 10000, so a test has to bring the character in
        // first.
        Place("Character", {0, 0, 50000});
    }
    // The name must belong to an object with a trigger, as the result is dereferenced unchecked.
    C_Trigger& Trigger(const char* name) { return *Get<C_Trigger>(name); }
    void Step(const char* name) { Trigger(name).UpdateAlways(FRAME); }
};
} // namespace

TEST_F(C_TriggerTest, SettingsAndTheDefaultRadius)
{
    const C_Trigger& wide = Trigger("Wide");
    EXPECT_FLOAT_EQ(wide.radius, 10000.0f);
    EXPECT_FLOAT_EQ(wide.radiusSquared, 1e8f);
    EXPECT_EQ(wide.targetIndex, Index("Character"));
    EXPECT_EQ(Trigger("Listed").tasks, (std::vector<std::string>{"second", "fourth"}));
    EXPECT_EQ(Trigger("Keyed").tasks, (std::vector<std::string>{"Completed", "third"}));
    Place("Character", {0, 0, 9999});
    Step("Wide");
    EXPECT_TRUE(Active(Index("Wide")));
}

TEST_F(C_TriggerTest, FiresOnceStrictlyInsideAndRevealsItsObject)
{
    Place("Character", {0, 0, 1100}); // On the surface
    Step("Gate");
    EXPECT_FALSE(Active(Index("Gate")));
    EXPECT_FLOAT_EQ(missions->countdown, 0.0f);
    Place("Character", {0, 0, 1099});
    Step("Gate");
    // The second step from the same spot must add nothing: the countdown stays at 10, not 20.
    Step("Gate");
    EXPECT_TRUE(Active(Index("Gate")));
    EXPECT_FLOAT_EQ(missions->countdown, 10.0f);

    // A restart re-arms it.
    Trigger("Gate").Initialize();
    // The character still stands at 1099, so this one step takes the countdown from 10 to 20.
    Step("Gate");
    EXPECT_FLOAT_EQ(missions->countdown, 20.0f);
}

TEST_F(C_TriggerTest, APersistentTriggerFiresInEveryFrameInside)
{
    Place("Character", {0, 0, 10});
    for (int i = 0; i < 3; ++i) Step("Lamp");
    EXPECT_FLOAT_EQ(missions->countdown, 30.0f);
    Place("Character", {0, 0, 200});
    Step("Lamp");
    EXPECT_FLOAT_EQ(missions->countdown, 30.0f);
}

TEST_F(C_TriggerTest, TheTaskFilterWaitsForAListedTask)
{
    Place("Character", {0, 0, 10});
    struct Case
    {
        int task;
        float countdown; // After stepping "Listed"
        bool keyed;      // "Keyed" fired by then
    };
    // Tasks: first, second, third, fourth, then "Completed".
    const Case cases[] = {{0, 0.0f, false}, {1, 10.0f, false}, {2, 10.0f, true}, {3, 10.0f, true}};
    // The rows share one level and build on each other, so their order matters: "Listed" fires in
    // row two and "Keyed" in row three, and both stay fired.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.task);
        missions->currentTask = c.task;
        Step("Listed");
        Step("Keyed");
        EXPECT_FLOAT_EQ(missions->countdown, c.countdown); // Never again in "fourth": it fired once
        EXPECT_EQ(Active(Index("Keyed")), c.keyed);
    }
    Object(Index("Keyed")).active = false;
    // Re-armed and hidden again, "Keyed" can only turn active through the "Completed" entry in its
    // list.
    Trigger("Keyed").fired = false;
    missions->currentTask = 4;
    Step("Keyed");
    EXPECT_TRUE(Active(Index("Keyed")));
}

TEST_F(C_TriggerTest, ItStartsItsSpawnerAndAnUnknownActionIsOneLine)
{
    Place("Character", {0, 0, 10});
    Step("Nest");
    // Lets it fire a second time, yet the unknown action must still give a single line.
    Trigger("Nest").fired = false;
    Step("Nest");
    EXPECT_TRUE(Active(Index("Nest")));
    EXPECT_TRUE(Active(Index("NestM_Plain 0")));
    EXPECT_EQ(Lines("Action : NoSuchAction not found"), 1);
}

TEST_F(C_TriggerTest, AMissingTargetIsReportedAtStartAndNeverFires)
{
    // The line is there before any step, because SetUp has already started the level.
    EXPECT_EQ(Lines("Trigger : target \"Nobody\" not found, the trigger never fires"), 1);
    Step("Orphan");
    EXPECT_FALSE(Active(Index("Orphan")));
}
