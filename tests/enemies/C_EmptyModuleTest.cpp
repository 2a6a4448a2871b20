// The capture as the empty module and the turret live through it on the fixture level, with
// the real Base_Module: colours on the emissive colour, conversion only in an update that
// starts past captureTimeMax, progress lost out of range, the C_ModuleTask record, capture
// while paused, and a missing effect group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TurretFixture.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_EmptyModule.h"
#include "enemies/C_ModuleTask.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"

namespace
{
// Puts the module at z 300 and fixes the frame at 0.25 s, so capture times are exact multiples of
// a quarter second. Tests move the ship along z to enter or leave the range and call Update
// themselves.
class C_EmptyModuleTest : public TurretFixture
{
protected:
    void SetUp() override
    {
        TurretFixture::SetUp();
        Place("Module", Vec3(0.0f, 0.0f, 300.0f));
        SetFrame(0.25f);
    }

    C_EmptyModule& Module() { return *Find<C_EmptyModule>("Module"); }
    C_ModuleTask& Task(const char* name = "Module") { return *Find<C_ModuleTask>(name); }
    C_Mesh& Mesh(const char* name = "Module") { return *Find<C_Mesh>(name); }
    // Flattens the groups in order, so index 0 is the first effect of the first group. The colour
    // checks rely on that order.
    std::vector<int> Effects(const Base_Module& module)
    {
        std::vector<int> all;
        for (const std::vector<int>& group : module.convertEffectGroups)
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }
    // True only if every effect object is active. A module with no effects gives false, so an
    // empty list cannot pass as shown.
    bool EffectsShown(const Base_Module& module)
    {
        for (const int e : Effects(module))
            if (!om->GetObject(e)->active) return false;
        return !Effects(module).empty();
    }
    void ShipAt(float z) { Place(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, z)); }
    // For a module or turret this is the start of a capture, not its end: the hit empties its
    // health and it turns neutral while its object stays active.
    void Kill(const char* name) { Find<C_UnitVital>(name)->TakeDamage(1000.0f, Vec3()); }
};
} // namespace

TEST_F(C_EmptyModuleTest, ShotDownItTurnsGreenThenBlueOnlyInTheUpdateAfterItsTime)
{
    // Kept from before any state change, to compare with after the conversion.
    const Vec3 diffuse = Mesh().diffuse;
    ASSERT_EQ(Effects(Module()).size(), 2u);
    EXPECT_FALSE(EffectsShown(Module()));
    EXPECT_EQ(om->GetComponentOf<C_Particle>(Effects(Module())[0])->maxColorEnd, Vec3(0, 1, 0));
    EXPECT_EQ(Task().moduleState, MODULE_HOSTILE);
    // The record holds 1 until the first capturing update writes the module's own 0.5 into it, as
    // the loop below checks.
    EXPECT_FLOAT_EQ(Task().captureTimeMax, 1.0f);
    EXPECT_FLOAT_EQ(Task().captureTime, 0.0f);

    // 50 short of the module and within range, so only the hostile state can keep the next update
    // from capturing.
    ShipAt(250.0f);
    Module().Update(frame); // Hostile: nothing happens
    EXPECT_FLOAT_EQ(Module().captureTime, 0.0f);

    Kill("Module");
    EXPECT_EQ(Module().moduleState, MODULE_NEUTRAL);
    EXPECT_TRUE(Object("Module").active);
    EXPECT_EQ(Object("Module").tag, "NPC");
    EXPECT_EQ(Task().moduleState, MODULE_NEUTRAL);
    EXPECT_EQ(Mesh().animationName, "Deactivate");
    EXPECT_EQ(Mesh().emissive, Vec3(0, 1, 0));
    EXPECT_EQ(Find<C_Collider>("Module")->weaponOwner, 1);
    EXPECT_EQ(Find<C_Collider>("Module")->weaponTargetKinds.back(), 0);

    // captureTimeMax 0.5 at 0.25 s an update: 0.25, 0.5, 0.75 captured, the fourth converts.
    const float expected[] = {0.25f, 0.5f, 0.75f};
    // The limit is tested before the frame is added, and must be exceeded. The third update starts
    // at exactly 0.5, so it still adds and reaches 0.75; the fourth starts at 0.75 and converts.
    for (const float t : expected)
    {
        Module().Update(frame);
        EXPECT_EQ(Module().moduleState, MODULE_NEUTRAL) << t;
        EXPECT_FLOAT_EQ(Task().captureTime, t);
        EXPECT_FLOAT_EQ(Task().captureTimeMax, 0.5f);
        EXPECT_EQ(Mesh().emissive, Vec3(0, 1, 0)) << "no glow without a turret";
        EXPECT_TRUE(EffectsShown(Module()));
    }
    EXPECT_EQ(om->GetComponentOf<C_Particle>(Effects(Module())[1])->minColorStart, Vec3(0, 0, 1));
    Module().Update(frame);
    EXPECT_EQ(Module().moduleState, MODULE_CONVERTED);
    EXPECT_EQ(Task().moduleState, MODULE_CONVERTED);
    EXPECT_EQ(Mesh().emissive, Vec3(0, 0, 1));
    EXPECT_EQ(Mesh().animationName, "Activate");
    EXPECT_FALSE(EffectsShown(Module()));
    EXPECT_EQ(Mesh().diffuse, diffuse) << "module colours go to the emissive colour only";
}

TEST_F(C_EmptyModuleTest, LeavingTheRangeOneUpdateBeforeConversionStartsAgainFromNothing)
{
    Kill("Module");
    ShipAt(250.0f);
    Module().Update(frame);
    Module().Update(frame);
    Module().Update(frame); // 0.75: the next in-range update would convert
    // 800 from the module, out of range. One update there drops the whole 0.75 at once instead of
    // letting it run down.
    ShipAt(-500.0f);
    Module().Update(frame);
    EXPECT_FLOAT_EQ(Module().captureTime, 0.0f);
    EXPECT_FLOAT_EQ(Task().captureTime, 0.0f);
    EXPECT_FALSE(EffectsShown(Module()));
    ShipAt(250.0f);
    Module().Update(frame);
    EXPECT_EQ(Module().moduleState, MODULE_NEUTRAL);
    // 0.25 and not 1.0: the earlier progress is gone, and the effects come back with the new
    // capture.
    EXPECT_FLOAT_EQ(Task().captureTime, 0.25f);
    EXPECT_TRUE(EffectsShown(Module()));
}

TEST_F(C_EmptyModuleTest, CapturesWhileThePauseScreenIsUpUnlikeTheTurret)
{
    Kill("Module");
    Kill("Turret");
    ShipAt(250.0f);
    // Only 10 from the ship, so distance cannot explain why the turret makes no progress; the
    // pause does.
    Place("Turret", Vec3(0.0f, 0.0f, 260.0f));
    engine.app->run.paused = true;
    Module().Update(frame);
    Find<C_Cannon>("Turret")->Update(frame);
    EXPECT_FLOAT_EQ(Task().captureTime, 0.25f);
    EXPECT_FLOAT_EQ(Task("Turret").captureTime, 0.0f);
}

TEST_F(C_EmptyModuleTest, TurretCaptureGlowsRisingThenWakesItAsAnAlly)
{
    C_Cannon& turret = *Find<C_Cannon>("Turret");
    Place("Turret", Vec3(0.0f, 0.0f, 260.0f));
    ShipAt(250.0f);
    Kill("Turret");
    ExpectVec3Near(Mesh("Turret").emissive, turret.neutralColor);
    // The glow is convertedColor times twice the capture time here: 0.25 s gives 0.5, and 1.25 s
    // gives 2.5.
    turret.Update(frame); // captureTimeMax 1: 0.25 s is half the converted colour
    ExpectVec3Near(Mesh("Turret").emissive, turret.convertedColor * 0.5f);
    // The last of these four starts at exactly 1.0, which is not yet past the limit, so it adds up
    // to 1.25 and leaves the turret neutral.
    for (int i = 0; i < 4; ++i) turret.Update(frame); // 1.25 s, still capturing
    EXPECT_EQ(turret.moduleState, MODULE_NEUTRAL);
    ExpectVec3Near(Mesh("Turret").emissive, turret.convertedColor * 2.5f);
    turret.Update(frame);
    EXPECT_EQ(turret.moduleState, MODULE_CONVERTED);
    EXPECT_EQ(Task("Turret").moduleState, MODULE_CONVERTED);
    EXPECT_TRUE(turret.awake);
    EXPECT_TRUE(turret.warmUp);
    EXPECT_EQ(Mesh("Turret").animationName, "Activate");
    // The glow drops from 2.5 times the colour back to the plain colour on conversion.
    ExpectVec3Near(Mesh("Turret").emissive, turret.convertedColor);
}

TEST_F(C_EmptyModuleTest, WithoutItsEffectGroupACaptureStillConverts)
{
    // Has to be set before Load, which looks for the effect group under this root.
    levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/weapons/"; // No "EmitterGroupConvert.json" there
    const int o = om->CreateObject("Bare_Module", "", "Enemy", "", "");
    om->AddComponent(o, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(o, CT_EmptyModule, Json::Value(), Json::Value());
    // Drops the messages logged so far, so the count after Load covers that call alone.
    lines.clear();
    C_EmptyModule& bare = *om->GetComponentOf<C_EmptyModule>(o);
    bare.Load();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("EmitterGroupConvert.json not found"), std::string::npos) << lines[0];
    EXPECT_TRUE(Effects(bare).empty());
    bare.PostInitialize();
    // Sets the neutral state directly, as this object was given no C_UnitVital to shoot down.
    bare.ChangeState(MODULE_NEUTRAL);
    ShipAt(0.0f);
    // The sixth update starts at 1.25 s, enough to convert with any captureTimeMax below that.
    for (int i = 0; i < 6; ++i) bare.Update(frame);
    EXPECT_EQ(bare.moduleState, MODULE_CONVERTED);
}
