// The exploding asteroid's own side on the hazards fixture (the boss beam's charging side is
// tested with the beam): the per-frame decay, the enlarged burst, defaults and bad keys.
#include "HazardFixture.h"
#include "core/C_Destroy.h"
#include "enemies/C_ExplodingAsteroids.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"

namespace
{
class C_ExplodingAsteroidsTest : public HazardFixture
{
protected:
    C_ExplodingAsteroids& Asteroid() { return Find<C_ExplodingAsteroids>("Asteroid"); }
    float& Charge() { return Find<C_Mesh>("Asteroid").emissive.x; }
};
} // namespace

TEST_F(C_ExplodingAsteroidsTest, ItsChargeFallsByChargeStepPerFrameExceptAfterACharge)
{
    struct Case
    {
        float charge;
        bool charged; // The beam charged it this frame
        float dt;
        float after;
    };
    const Case cases[] = {
        {9.0f, true, 0.016f, 9.0f},                               // The frame after a charging frame keeps it
        {9.0f, false, 0.016f, 6.0f}, {6.0f, false, 0.5f, 3.0f},   // Per frame: dt does not enter
        {3.0f, false, 0.016f, 0.0f}, {1.0f, false, 0.016f, 0.0f}, // Not below 0
        {0.0f, false, 0.016f, 0.0f},
    };
    SetTimeScale(0.25f); // Nor the time scale
    for (const Case& c : cases)
    {
        Charge() = c.charge;
        Asteroid().charging = c.charged;
        Asteroid().Update(c.dt);
        EXPECT_FLOAT_EQ(Charge(), c.after) << c.charge << (c.charged ? " charged" : "");
        EXPECT_FALSE(Asteroid().charging);
    }
}

TEST_F(C_ExplodingAsteroidsTest, DefaultsAndTheBurstTenTimesItsLargestScaleAxis)
{
    EXPECT_FLOAT_EQ(Asteroid().ChargeStep, 3.0f);
    EXPECT_FLOAT_EQ(Asteroid().MaxCharge, 10.0f);
    // The level start ran Initialize once: one spark times 10 x 5.
    const C_Destroy& burst = Find<C_Destroy>("Asteroid");
    EXPECT_EQ(Get<C_Particle>(burst.slotEmitters[0][0])->spawnCount, 50);
}

TEST_F(C_ExplodingAsteroidsTest, WithoutAMeshItHasNoChargeAndBadKeysKeepTheDefaults)
{
    C_ExplodingAsteroids& bare = Spawn<C_ExplodingAsteroids>(R"({ "ChargeStep": "fast", "MaxCharge": 4 })");
    EXPECT_FLOAT_EQ(bare.ChargeStep, 3.0f);
    EXPECT_FLOAT_EQ(bare.MaxCharge, 4.0f);
    EXPECT_EQ(lines.size(), 1u);
    bare.charging = true;
    bare.Update(0.016f);
    EXPECT_FALSE(bare.charging);
}
