// The status bars on the fixture level Level_Contacts.json, whose ship carries health, a
// shield and the bars' component, with the six bar objects in its layer.
#include "ship/C_DrawCharacterInfo.h"

#include <gtest/gtest.h>

#include "ShipFixture.h"
#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"
#include "graphics/C_MeshAlpha.h"
#include "weapons/C_WeaponEnergy.h"

namespace
{
const Vec3 WHITE(1, 1, 1);
// The two bright colours differ, so a check also tells whose blink was applied to a bar.
const Vec3 HEALTH_BRIGHT(10, 10, 10);
const Vec3 SHIELD_BRIGHT(30, 30, 30);

// Bars are looked up by their name at each access, while the ship's index is kept, because each
// test loads the level only once.
class C_DrawCharacterInfoTest : public ShipFixture
{
protected:
    void SetUp() override
    {
        ShipFixture::SetUp();
        // The root must point to the contacts fixtures before the load, which searches there for
        // the level.
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/contacts/";
        LoadAndStart("Level_Contacts.json");
        ship = Index(PLAYER_SHIP_OBJECT);
        // Health and shield start full, so nothing blinks until a test lowers them. Both accessors
        // use the ship's index and must come after it is set.
        Health() = 100.0f;
        Shield() = 100.0f;
    }

    C_DrawCharacterInfo& Bars() { return *Get<C_DrawCharacterInfo>(ship); }
    float& Health() { return Get<C_UnitVital>(ship)->healthPoint; }
    float& Shield() { return Get<C_Shield>(ship)->shieldPoint; }
    // Returns a copy, so a scale taken before an update can be compared with the one after it.
    Vec3 Scale(const char* bar) { return Get<C_Transform>(Index(bar))->scale; }
    Vec3& Colour(const char* bar) { return Get<C_MeshAlpha>(Index(bar))->color; }

    int ship = -1;
};
} // namespace

TEST_F(C_DrawCharacterInfoTest, LoadFindsTheSixBarsAndKeepsThemOutOfLayerFiles)
{
    // Each bar's name is paired with a pointer to the member that should hold its index, so one
    // loop can check all six.
    const std::pair<const char*, int C_DrawCharacterInfo::*> bars[] = {
        {"HealthBar", &C_DrawCharacterInfo::healthBarObject},
        {"HealthBarBack", &C_DrawCharacterInfo::healthBarBackObject},
        {"EnergyBar", &C_DrawCharacterInfo::energyBarObject},
        {"EnergyBarBack", &C_DrawCharacterInfo::energyBarBackObject},
        {"ShieldBar", &C_DrawCharacterInfo::shieldBarObject},
        {"ShieldBarBack", &C_DrawCharacterInfo::shieldBarBackObject},
    };
    for (const auto& [name, field] : bars)
    {
        EXPECT_EQ(Bars().*field, Index(name)) << name;
        EXPECT_EQ(Object(Index(name)).tag, "dontsave") << name;
    }
    // The component has nothing of its own to save: its indices are found again by name when it
    // loads.
    EXPECT_TRUE(Bars().Serialize(false).isNull());
}

TEST_F(C_DrawCharacterInfoTest, EachBarIsItsValueOutOfAHundredOfItsWidth)
{
    struct Case
    {
        float health, shield;
        float healthX, shieldX;
    };
    // The full width is 300, so each point is worth 3: 50 gives 150 and 1 gives 3. Values above
    // 100 are not cut, and 120 stretches the bar to 360.
    const Case table[] = {
        {100, 100, 300, 300},
        {50, 25, 150, 75},
        {0, 0, 0, 0},
        {120, 1, 360, 3},
    };
    for (const Case& c : table)
    {
        Health() = c.health;
        Shield() = c.shield;
        // A step of zero seconds sets the widths without moving the blink clocks.
        Bars().Update(0.0f);
        EXPECT_EQ(Scale("HealthBar"), Vec3(c.healthX, 15.0f, 0.1f)) << c.health;
        EXPECT_EQ(Scale("ShieldBar"), Vec3(c.shieldX, 15.0f, 0.1f)) << c.shield;
    }
    // The backs keep what the level gave them.
    EXPECT_EQ(Scale("HealthBarBack"), Vec3(1, 1, 1));
    EXPECT_EQ(Scale("ShieldBarBack"), Vec3(1, 1, 1));
    EXPECT_EQ(Colour("HealthBarBack"), WHITE);
}

TEST_F(C_DrawCharacterInfoTest, TheEnergyBarIsTheWeaponEnergysLevel)
{
    EXPECT_EQ(om->GetComponentOf<C_WeaponEnergy>(ship), nullptr);
    const Vec3 before = Scale("EnergyBar");
    Bars().Update(0.0f);
    EXPECT_EQ(Scale("EnergyBar"), before); // No energy, no step
    // The energy component is added after the bars were loaded. The next update must find it
    // without another Load, and 40 * 3 gives 120.
    om->AddComponent(ship, CT_WeaponEnergy, Json::Value(), Json::Value());
    Get<C_WeaponEnergy>(ship)->energyLevel = 40.0f;
    Bars().Update(0.0f);
    EXPECT_EQ(Scale("EnergyBar"), Vec3(120.0f, 15.0f, 0.1f));
}

TEST_F(C_DrawCharacterInfoTest, ALowBarHoldsItsColourThenBlinksBrightEveryHalfCycle)
{
    struct Step
    {
        float health;
        Vec3 colour; // After the update
        float clock; // healthBlinkTime after it
    };
    // Quarter-second updates; the cycle is 0.75 s held, 0.75 s bright, white at the restart.
    const Step steps[] = {
        {10, WHITE, 0.25f},
        {10, WHITE, 0.5f},
        {10, WHITE, 0.75f},
        {10, HEALTH_BRIGHT, 1.0f},
        {10, HEALTH_BRIGHT, 1.25f},
        {10, HEALTH_BRIGHT, 1.5f},
        {10, WHITE, 0.0f},
        {10, WHITE, 0.25f},
        {10, WHITE, 0.5f},
        {10, WHITE, 0.75f},
        {10, HEALTH_BRIGHT, 1.0f},
        {25, WHITE, 1.0f}, // Back at 25: white at once, the clock kept for the next low spell
        {24, HEALTH_BRIGHT, 1.25f},
    };
    int i = 0;
    for (const Step& s : steps)
    {
        Health() = s.health;
        Bars().Update(0.25f);
        EXPECT_EQ(Colour("HealthBar"), s.colour) << "step " << i;
        EXPECT_FLOAT_EQ(Bars().healthBlinkTime, s.clock) << "step " << i;
        ++i;
    }
    EXPECT_EQ(Colour("ShieldBar"), WHITE); // A full shield never blinks
    EXPECT_EQ(Bars().energyBlinkTime, 0.0f);
}

TEST_F(C_DrawCharacterInfoTest, TheShieldBlinksOnTheEnergyBarsClock)
{
    Shield() = 10.0f;
    Health() = 10.0f;
    // The shield has no clock of its own. 1.0 + 0.25 = 1.25 lies in the bright half, while the
    // health clock starts from 0 and is still in the held half at 0.25.
    Bars().energyBlinkTime = 1.0f; // Where the energy bar's blink left it
    Bars().Update(0.25f);
    EXPECT_EQ(Colour("ShieldBar"), SHIELD_BRIGHT);
    EXPECT_EQ(Colour("HealthBar"), WHITE);
    EXPECT_FLOAT_EQ(Bars().energyBlinkTime, 1.25f);
    EXPECT_FLOAT_EQ(Bars().healthBlinkTime, 0.25f);
    // 1.25 + 0.3 = 1.55 passes the cycle's end at 1.5, so the shared clock restarts and the shield
    // turns white.
    Bars().Update(0.3f);
    EXPECT_EQ(Colour("ShieldBar"), WHITE);
    EXPECT_EQ(Bars().energyBlinkTime, 0.0f);
}

TEST_F(C_DrawCharacterInfoTest, AMissingComponentOrBarSkipsItsStep)
{
    // An owner with neither health nor shield changes no bar.
    const int other = om->CreateObject("Other", "", "", "", "");
    om->AddComponent(other, CT_DrawCharacterInfo, Json::Value(), Json::Value());
    C_DrawCharacterInfo& bars = *Get<C_DrawCharacterInfo>(other);
    bars.Load();
    // The ship's health is low, but the component on the other object must read its own owner. A
    // full second would otherwise have moved its blink clock.
    Health() = 10.0f;
    bars.Update(1.0f);
    EXPECT_EQ(Scale("HealthBar"), Vec3(1, 1, 1));
    EXPECT_EQ(bars.healthBlinkTime, 0.0f);

    // Without the shield bar the health bar still shows.
    Object(Index("ShieldBar")).name = "Gone";
    // The indices are looked up in Load, so the renamed bar is missed only after loading again.
    Bars().Load();
    EXPECT_EQ(Bars().shieldBarObject, -1);
    Bars().Update(0.0f);
    // 10 points * 3 = 30: the health step runs although the shield step is skipped.
    EXPECT_EQ(Scale("HealthBar"), Vec3(30, 15, 0.1f));
    EXPECT_EQ(Get<C_Transform>(Index("Gone"))->scale, Vec3(1, 1, 1));
}
