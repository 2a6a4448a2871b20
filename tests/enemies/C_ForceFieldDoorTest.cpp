// The force-field door on the boss fixture: its frames and its collider per update on the
// close and open tasks, the clamp, one name for both, a task that never comes, the collision
// object on the owner's transform, and the loader's initialise-on-spawn switch given back.
#include "BossFixture.h"
#include "enemies/C_ForceFieldDoor.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"

namespace
{
// Drives the level's door by hand: a test sets a task, calls Update with a chosen dt, then reads
// the door's frame and the collider of its separate collision object. The expected counts rest on
// 20 frames per scaled second, so 0.05 s moves one frame at time scale 1. Blocker() reaches the
// collider through doorObject, so it needs a door that has already made that object. The loading
// test spawns doors of its own.
class C_ForceFieldDoorTest : public BossFixture
{
protected:
    C_ForceFieldDoor& Door() { return *Find<C_ForceFieldDoor>("Door"); }
    C_Collider& Blocker() { return *Get<C_Collider>(Door().doorObject); }
    // Updates until the door stops running; answers how many it took.
    int RunDoor(float dt)
    {
        int updates = 0;
        // One update runs before the flags are read, so a task set just before the call gets the
        // chance to raise them. The cap makes a door that never settles fail the caller's count
        // instead of hanging.
        do {
            Door().Update(dt);
            ++updates;
        } while ((Door().closing || Door().opening) && updates < 1000);
        return updates;
    }
};
} // namespace

TEST_F(C_ForceFieldDoorTest, TheCloseTaskRunsUpToNineWithTheColliderOffAndCompletedRunsBack)
{
    EXPECT_TRUE(Get<C_Mesh>(Door().doorObject)->hidden);
    EXPECT_EQ(Find<C_MeshAlpha>("Door")->animationName, "Door");
    EXPECT_FALSE(Blocker().disabled);
    struct Case
    {
        float scale;
        int updates; // Of 0.05 s from 0 to 9 and back
    };
    // At scale 0.5 an update moves half a frame, so nine frames take 18 updates. The second case
    // starts from the frame 0 the first one ends on.
    for (const Case& c : {Case{1.0f, 9}, Case{0.5f, 18}})
    {
        SCOPED_TRACE(c.scale);
        SetTimeScale(c.scale);
        SetTask("Shield");
        EXPECT_EQ(RunDoor(0.05f), c.updates);
        EXPECT_FLOAT_EQ(Door().frame, 9.0f);
        EXPECT_TRUE(Blocker().disabled);
        SetTask("Completed");
        EXPECT_EQ(RunDoor(0.05f), c.updates);
        EXPECT_FLOAT_EQ(Door().frame, 0.0f);
        EXPECT_FALSE(Blocker().disabled);
    }
}

TEST_F(C_ForceFieldDoorTest, AFrameThatWouldPassTheEndIsClampedAndTheRunEnds)
{
    SetTask("Shield");
    // 0.5 s is worth 10 frames, one past the end.
    Door().Update(0.5f);
    EXPECT_FLOAT_EQ(Door().frame, 9.0f);
    EXPECT_FALSE(Door().closing);
}

TEST_F(C_ForceFieldDoorTest, OneNameForBothCountsUpThenDownAndLeavesTheColliderOn)
{
    Door().OpenDoorTaskName = Door().CloseDoorTaskName = "Wake";
    SetTask("Wake");
    // Both runs happen within this one update: 0 to 1, then back to 0.
    Door().Update(0.05f);
    EXPECT_FLOAT_EQ(Door().frame, 0.0f);
    EXPECT_FALSE(Blocker().disabled);
}

TEST_F(C_ForceFieldDoorTest, ATaskThatNeverComesLeavesTheDoorAsItIs)
{
    SetTask("BreakRig");
    for (int i = 0; i < 20; ++i) Door().Update(0.05f);
    EXPECT_FLOAT_EQ(Door().frame, 0.0f);
    EXPECT_FALSE(Blocker().disabled);
}

TEST_F(C_ForceFieldDoorTest, TheCollisionObjectTakesTheOwnersPlaceEveryUpdate)
{
    C_Transform& owner = *Find<C_Transform>("Door");
    owner.position = Vec3(1.0f, 2.0f, 3.0f);
    owner.rotation = Vec3(0.0f, 90.0f, 0.0f);
    Door().Update(0.05f);
    const C_Transform& blocker = *Get<C_Transform>(Door().doorObject);
    ExpectVec3Near(blocker.position, owner.position);
    ExpectVec3Near(blocker.scale, Vec3(2.0f, 3.0f, 4.0f));
    ExpectVec3Near(blocker.rotation, owner.rotation);
}

TEST_F(C_ForceFieldDoorTest, LoadingMakesTheCollisionObjectAtOnceAndGivesBackTheSwitch)
{
    // Both values are tried because a loader that left the switch at a fixed value would still
    // pass one of them.
    for (const bool before : {false, true})
    {
        SCOPED_TRACE(before);
        levels->InitOnSpawn = before;
        const int door = levels->InstantiatePrefab("Bosses_Door.json", "Test_Door", "dontsave", "");
        C_ForceFieldDoor& made = *Get<C_ForceFieldDoor>(door);
        if (!before) made.Load();
        EXPECT_EQ(levels->InitOnSpawn, before);
        EXPECT_TRUE(Get<C_Collider>(made.doorObject)->shapesBuilt) << "post-initialised at once";
        EXPECT_EQ(Object(made.doorObject).name, "FDDoorComp");
        EXPECT_NE(Object(made.doorObject).tag.find("dontsave"), std::string::npos);
    }
}
