// The shield's recharge (scaled time), its wait after a hit (real time) and the ship's
// voice lines, on the fixture level's drone (20 points) and ship.
#include <algorithm>

#include "VitalFixture.h"

namespace
{
// Steps the fixture's shields by hand and checks their two clocks: the wait after a hit runs in
// real time, the refill in scaled time. A hit through C_UnitVital sets rechargeBlocked and zeroes
// cooldownTimer; updates then count out the wait, lift the block and only afterwards add points.
// Run steps a given stretch and WaitOut steps until the block lifts, so a test of the refill after
// a hit calls WaitOut first. The ship's shield also asks "Sevrina" to speak, and Quiet clears that
// request between checks.
class C_ShieldTest : public VitalFixture
{
protected:
    // Updates the shield for seconds of real time in 1/60 s steps.
    void Run(C_Shield& shield, float seconds)
    {
        // The added half rounds to the nearest step. Without it a product just under a whole
        // number, such as 6.6 x 60, could lose one.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) shield.Update(STEP);
    }

    // Steps until the wait after a hit is over; the real seconds it took.
    float WaitOut(C_Shield& shield)
    {
        int steps = 0;
        // The limit of 1000 steps, about 16.7 s, ends the loop if the block is not lifted.
        while (shield.rechargeBlocked && steps < 1000)
        {
            shield.Update(STEP);
            ++steps;
        }
        return static_cast<float>(steps) * STEP;
    }
};
} // namespace

TEST_F(C_ShieldTest, RechargesInScaledTimeAfterAWaitInRealTime)
{
    struct Case
    {
        float timeScale;
        float gainPerSecond;
    };
    // The drone's rate of 0.25 is added per 1/60 s step at scale 1, which makes 15 points a
    // second. At scale 0 nothing is gained, yet the wait still runs out.
    const Case cases[] = {{1.0f, 15.0f}, {0.5f, 7.5f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timeScale);
        C_Shield& shield = Shield("Drone");
        shield.shieldPoint = 20.0f;
        SetTimeScale(c.timeScale);
        // The damage equals the shield, so nothing spills into the health of the drone that the
        // cases share.
        Vital("Drone").TakeDamage(20.0f, Vec3());
        // The wait counts up to its length, then one more update lifts the block.
        EXPECT_NEAR(WaitOut(shield), 3.0f, 3.0f * STEP);
        EXPECT_FLOAT_EQ(shield.shieldPoint, 0.0f);
        Run(shield, 1.0f);
        EXPECT_NEAR(shield.shieldPoint, c.gainPerSecond, 1e-3f);
    }
}

TEST_F(C_ShieldTest, AnEmptyShieldIsFullAfterAboutSixPointSevenSeconds)
{
    C_Shield& shield = Shield("Drone");
    shield.shieldPoint = 0.0f;
    // At 15 points a second 6.6 s bring 99 points, and the next 0.1 s carry them to about 100.5.
    Run(shield, 6.6f);
    EXPECT_LT(shield.shieldPoint, 100.0f);
    Run(shield, 0.1f);
    EXPECT_GE(shield.shieldPoint, 100.0f);
    // The step that reaches full may overshoot, so the exact value is checked only after one more
    // update has cut it back.
    shield.Update(STEP);
    EXPECT_FLOAT_EQ(shield.shieldPoint, 100.0f);
}

TEST_F(C_ShieldTest, AHitEveryTwoSecondsKeepsTheRechargeBlocked)
{
    C_Shield& shield = Shield("Drone");
    for (int hit = 0; hit < 5; ++hit)
    {
        Vital("Drone").TakeDamage(1.0f, Vec3());
        EXPECT_TRUE(shield.rechargeBlocked);
        EXPECT_FLOAT_EQ(shield.cooldownTimer, 0.0f);
        // Two seconds fall short of the three-second wait, and the next hit starts it again. Five
        // hits of 1 therefore take 20 down to 15 with nothing regained.
        Run(shield, 2.0f);
    }
    EXPECT_FLOAT_EQ(shield.shieldPoint, 15.0f);
    EXPECT_TRUE(shield.rechargeBlocked);
}

TEST_F(C_ShieldTest, PointsAboveFullComeDownAtTheFirstRechargingUpdate)
{
    C_Shield& shield = Shield("Drone");
    shield.shieldPoint = 130.0f;
    shield.Update(STEP);
    EXPECT_FLOAT_EQ(shield.shieldPoint, 100.0f);
}

TEST_F(C_ShieldTest, NothingChangesWhilePaused)
{
    C_Shield& shield = Shield("Drone");
    Vital("Drone").TakeDamage(5.0f, Vec3());
    engine.app->paused = true;
    // Five seconds would outlast the wait, so a timer still at zero shows that the pause holds the
    // real-time clock too.
    Run(shield, 5.0f);
    EXPECT_TRUE(shield.rechargeBlocked);
    EXPECT_FLOAT_EQ(shield.cooldownTimer, 0.0f);
    EXPECT_FLOAT_EQ(shield.shieldPoint, 15.0f);
}

TEST_F(C_ShieldTest, TheShipAnnouncesItsShieldDownOncePerEmptyingAndFullOnlyAfterOne)
{
    C_Shield& shield = Shield("Character");
    C_UnitVital& vital = Vital("Character");
    C_Sound& voice = Sound("Sevrina");

    // Lowered, never emptied: it refills without a word.
    Quiet("Sevrina");
    vital.TakeDamage(50.0f, Vec3());
    WaitOut(shield);
    // The missing 50 points take about 3.4 s at 15 a second.
    Run(shield, 4.0f);
    EXPECT_FLOAT_EQ(shield.shieldPoint, 100.0f);
    EXPECT_FALSE(Requested("Sevrina"));

    vital.TakeDamage(100.0f, Vec3());
    shield.Update(STEP);
    EXPECT_TRUE(Requested("Sevrina"));
    EXPECT_EQ(voice.audioName, "VO-WarningShieldsDeactivated");
    Quiet("Sevrina");
    // Further hits on an empty shield stay silent, because the announcement is due again only
    // after the shield has been full.
    for (int hit = 0; hit < 3; ++hit)
    {
        vital.TakeDamage(10.0f, Vec3());
        shield.Update(STEP);
    }
    EXPECT_FALSE(Requested("Sevrina"));

    WaitOut(shield);
    // 6.6 s reach about 99 points and the next 0.2 s pass 100, so the line must fall within that
    // second stretch.
    Run(shield, 6.6f);
    EXPECT_FALSE(Requested("Sevrina"));
    Run(shield, 0.2f);
    EXPECT_TRUE(Requested("Sevrina"));
    EXPECT_EQ(voice.audioName, "VO-ShieldsAtFullPower");
    Quiet("Sevrina");
    Run(shield, 1.0f);
    EXPECT_FALSE(Requested("Sevrina"));
}

TEST_F(C_ShieldTest, OtherUnitsHaveNoVoice)
{
    Quiet("Sevrina");
    Vital("Drone").TakeDamage(100.0f, Vec3());
    Shield("Drone").Update(STEP);
    EXPECT_FALSE(Shield("Drone").emptyLatch);
    EXPECT_FALSE(Requested("Sevrina"));
}

TEST_F(C_ShieldTest, WithoutItsVoiceObjectTheShipsShieldGoesOnWithOneLine)
{
    Object("Sevrina").name = "Elsewhere";
    C_Shield& shield = Shield("Character");
    shield.rechargeBlocked = true; // The points stay where the test puts them
    // Two rounds of emptying and filling call for the voice several times, but the missing object
    // is logged once. The latch still clears at full.
    for (int emptying = 0; emptying < 2; ++emptying)
    {
        shield.shieldPoint = 0.0f;
        shield.Update(STEP);
        shield.shieldPoint = 100.0f;
        shield.Update(STEP);
    }
    EXPECT_FALSE(shield.emptyLatch);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Shield : object \"Sevrina\" not found"), 1);
}

TEST_F(C_ShieldTest, AWrongTypedKeyKeepsItsDefaultWithOneLine)
{
    EXPECT_FLOAT_EQ(Shield("Miswritten").shieldPoint, 100.0f);
    int count = 0;
    for (const std::string& line : lines) count += line.find("\"shieldPoint\"") != std::string::npos;
    EXPECT_EQ(count, 1);
}

TEST_F(C_ShieldTest, SerializeWritesTheThreeKeys)
{
    const Json::Value out = Shield("Drone").Serialize(false);
    EXPECT_DOUBLE_EQ(out["shieldPoint"].asDouble(), 20.0);
    EXPECT_DOUBLE_EQ(out["shieldRechargeRate"].asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(out["rechargeCooldown"].asDouble(), 3.0);
    // The short form keeps only the current points; the rate and the wait appear only in the full
    // form.
    EXPECT_EQ(Shield("Drone").Serialize(true).getMemberNames(), std::vector<std::string>{"shieldPoint"});
}
