// The weapon frame's projectile speed and lifespan: read from their keys, 0 without them,
// so that the ship's aim range (their product) is never made of unset values.
#include "TestSupport.h"
#include "weapons/C_WeaponBase.h"

namespace
{
class C_WeaponBaseTest : public HeadlessObjectsTest
{
};
} // namespace

TEST_F(C_WeaponBaseTest, SpeedAndLifespanComeFromTheirKeysOrStayZero)
{
    struct Case
    {
        const char* config;
        float velocity;
        float lifespan;
        size_t lines;
    };
    const Case cases[] = {
        {"null", 0.0f, 0.0f, 0},
        {"{}", 0.0f, 0.0f, 0},
        {R"({ "velocity": 7000, "lifespan": 2.5 })", 7000.0f, 2.5f, 0},
        {R"({ "velocity": null, "lifespan": 1 })", 0.0f, 1.0f, 0},
        {R"({ "velocity": "fast", "lifespan": [ 1 ] })", 0.0f, 0.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        lines.clear();
        C_WeaponBase weapon(-1, -1, ParseJson(c.config), Json::Value());
        weapon.Load();
        EXPECT_FLOAT_EQ(weapon.velocity, c.velocity);
        EXPECT_FLOAT_EQ(weapon.lifespan, c.lifespan);
        EXPECT_EQ(lines.size(), c.lines);
    }
}
