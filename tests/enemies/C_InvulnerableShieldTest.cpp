// The invulnerable shield on the boss fixture: the bubble following and sizing to its owner,
// the kill tasks that break it (the owner or its group root listed) and those that do not,
// and the break's animation, sound and end.
#include "BossFixture.h"
#include "audio/C_Sound.h"
#include "enemies/C_InvulnerableShield.h"
#include "graphics/C_Mesh.h"

namespace
{
class C_InvulnerableShieldTest : public BossFixture
{
protected:
    C_InvulnerableShield& Shield(const char* owner = "Shielded") { return *Find<C_InvulnerableShield>(owner); }
    C_Transform& Bubble(const char* owner = "Shielded") { return *Get<C_Transform>(Shield(owner).shieldObject); }
    float OwnerRadius(const char* owner) { return Find<C_Collider>(owner)->shapes[0].Sphere()->radius; }
};
} // namespace

TEST_F(C_InvulnerableShieldTest, TheBubbleFollowsItsOwnerAndIsTheScalePlusTheOwnersRadius)
{
    SetTask("Wake");
    MoveObject("Shielded", Vec3(10.0f, 20.0f, 30.0f));
    Shield().Update(0.01f);
    ExpectVec3Near(Bubble().position, Vec3(10.0f, 20.0f, 30.0f));
    const float r = OwnerRadius("Shielded");
    EXPECT_GT(r, 0.0f);
    ExpectVec3Near(Bubble().scale, Vec3(100.0f + r, 200.0f + r, 300.0f + r));
    EXPECT_EQ(Object(Shield().shieldObject).name, "InvulnerableShield");
}

TEST_F(C_InvulnerableShieldTest, AKillTaskBreaksTheShieldsItListsByOwnerOrGroupRoot)
{
    struct Case
    {
        const char* task;
        bool unitBroken;
        bool rigBroken;
    };
    const Case cases[] = {
        {"Shield", false, false},  // A kill task that lists another object
        {"Wake", false, false},    // Not a kill task
        {"BreakRig", false, true}, // Lists the shielded member's group root
        {"BreakOwn", true, true},  // Lists the unit itself
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.task);
        SetTask(c.task);
        Shield().Update(0.01f);
        Shield("Rig_Shielded").Update(0.01f);
        EXPECT_EQ(Shield().broken, c.unitBroken);
        EXPECT_EQ(Shield("Rig_Shielded").broken, c.rigBroken);
    }
}

TEST_F(C_InvulnerableShieldTest, ABrokenShieldPlaysItsBurstAndSoundThenTheBubbleGoes)
{
    SetTask("BreakOwn");
    C_Sound& sound = *Find<C_Sound>("Shielded");
    sound.playedOnce = true;
    MoveObject("Shielded", Vec3(5.0f, 0.0f, 0.0f));
    Shield().Update(0.01f);
    EXPECT_TRUE(Shield().broken);
    SCOPED_TRACE("the breaking frame still follows");
    ExpectVec3Near(Bubble().position, Vec3(5.0f, 0.0f, 0.0f));
    MoveObject("Shielded", Vec3(50.0f, 0.0f, 0.0f));
    Shield().Update(0.01f);
    EXPECT_TRUE(Shield().breakStarted);
    C_Mesh& mesh = *Get<C_Mesh>(Shield().shieldObject);
    EXPECT_EQ(mesh.animationName, "Activate");
    EXPECT_FALSE(mesh.animationFinished);
    EXPECT_TRUE(sound.play);
    EXPECT_FALSE(sound.playedOnce);
    Shield().Update(0.01f);
    SCOPED_TRACE("it stays while it bursts");
    ExpectVec3Near(Bubble().position, Vec3(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Active(Shield().shieldObject));
    mesh.animationFinished = true;
    Shield().Update(0.01f);
    EXPECT_FALSE(Active(Shield().shieldObject));
}
