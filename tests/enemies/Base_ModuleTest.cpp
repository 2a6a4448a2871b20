// The capturable module: hostile to neutral to converted with the hooks, tags and task
// mirror of each change, the capture timing in range, its glow and effect colours, progress
// lost out of range, and missing objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_ModuleTask.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"

namespace
{
// Records which hooks and behaviours run.
class ProbeModule : public Base_Module
{
public:
    using Base_Module::Base_Module;
    // Each override only appends a word, so one vector shows both which hooks ran and in what
    // order.
    void OnNeutralized() override { calls.push_back("neutralized"); }
    void OnConverted() override { calls.push_back("converted"); }
    void OnReverted() override { calls.push_back("reverted"); }
    void HostileBehaviour() override { calls.push_back("hostile"); }
    void ConvertedBehaviour() override { calls.push_back("allied"); }
    std::vector<std::string> calls;
};

class Base_ModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink goes in before the application starts, so lines printed during startup are
        // collected too. Tests that compare lines therefore clear the vector first.
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.StartApplication();
        om = engine.app->objectManager.get();
        // RunBehaviour takes no time argument and the capture advances by this value, so each call
        // adds a quarter second and four calls make exactly 1.0.
        engine.app->frameTimer->frameSeconds = 0.25f;
    }
    void TearDown() override
    {
        // The engine stops while the sink is still set, so its last lines land in a live vector.
        // The sink holds this fixture's pointer and must be gone before the fixture is destroyed.
        engine.Stop();
        Console::SetSink({});
    }

    int Add(int o, int type) { return om->AddComponent(o, type, Json::Value(), Json::Value()); }

    // A cannon at the origin with a task, a mesh and one effect emitter; the ship at distance d.
    C_Cannon* Cannon(float shipDistance)
    {
        module = om->CreateObject("Cannon", "", "Enemy", "", "");
        Add(module, CT_Transform);
        Add(module, CT_Cannon);
        Add(module, CT_ModuleTask);
        Add(module, CT_Mesh);
        effect = om->CreateObject("EmitterGroupConvert", "", "dontsave", "", "");
        Add(effect, CT_Transform);
        Add(effect, CT_Particle);
        // The emitter starts inactive, so finding it active later proves that the capture switched
        // it on.
        om->GetObject(effect)->active = false;
        // The module finds the ship by this name; WithoutTheShipNothingIsCaptured renames the
        // object to hide it.
        ship = om->CreateObject("Character", "", "", "", "");
        Add(ship, CT_Transform);
        // The cannon keeps its default position, so this x is the whole distance: 50 lies inside
        // the capture range of 100 set below, 500 outside.
        om->GetComponentOf<C_Transform>(ship)->position = Vec3(shipDistance, 0, 0);
        C_Cannon* c = om->GetComponentOf<C_Cannon>(module);
        c->convertEffectGroups = {{effect}};
        c->captureRange = 100.0f;
        c->convertedColor = Vec3(0.5f, 0.25f, 0.0f);
        return c;
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    std::vector<std::string> lines;
    int module = -1, effect = -1, ship = -1;
};
} // namespace

TEST_F(Base_ModuleTest, ChangesOfSideRunTheirHooksAndTagTheOwner)
{
    const int o = om->CreateObject("Module", "", "Enemy", "", "");
    // The probe is built directly rather than through AddComponent; the index alone ties it to the
    // object whose tag it changes.
    ProbeModule m(o, 0, Json::Value(), Json::Value());
    m.RunBehaviour();
    m.ChangeState(MODULE_HOSTILE); // Same state: nothing
    EXPECT_EQ(om->GetObject(o)->tag, "Enemy");
    m.ChangeState(MODULE_NEUTRAL);
    EXPECT_EQ(om->GetObject(o)->tag, "NPC");
    m.ChangeState(MODULE_CONVERTED);
    m.RunBehaviour();
    m.ChangeState(MODULE_NEUTRAL);
    // Going back from converted to neutral logs "reverted", not a second "neutralized": the hook
    // depends on the state left as well as the one entered. The repeated hostile request adds no
    // entry.
    EXPECT_EQ(m.calls, (std::vector<std::string>{"hostile", "neutralized", "converted", "allied", "reverted"}));
    EXPECT_EQ(m.moduleState, MODULE_NEUTRAL);
}

// OnConverted belongs to the step from neutral. Skipping that step still changes the behaviour and
// the tag, but code placed in the hook would not run.
TEST_F(Base_ModuleTest, HostileStraightToConvertedRunsNoHook)
{
    const int o = om->CreateObject("Module", "", "Enemy", "", "");
    ProbeModule m(o, 0, Json::Value(), Json::Value());
    m.ChangeState(MODULE_CONVERTED);
    m.RunBehaviour();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"allied"}));
    EXPECT_EQ(om->GetObject(o)->tag, "NPC");
}

TEST_F(Base_ModuleTest, BadStatesOnlyPrintALine)
{
    const int o = om->CreateObject("Module", "", "Enemy", "", "");
    ProbeModule m(o, 0, Json::Value(), Json::Value());
    m.ChangeState(MODULE_NEUTRAL);
    // Cleared after the valid change, so the two expected lines can come only from the return to
    // hostile and the unknown state 7.
    lines.clear();
    m.ChangeState(MODULE_HOSTILE);
    m.ChangeState(7);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Base Module Error : Change State", "Base Module Error : Change State"}));
    EXPECT_EQ(m.moduleState, MODULE_NEUTRAL);
}

TEST_F(Base_ModuleTest, CaptureInRangeConvertsWithGlowAndColours)
{
    C_Cannon* c = Cannon(50.0f);
    c->captureTimeMax = 1.0f;
    c->ChangeState(MODULE_NEUTRAL);
    // The task component holds its own copy of the state, which has to follow the module's at each
    // change.
    EXPECT_EQ(om->GetComponentOf<C_ModuleTask>(module)->moduleState, MODULE_NEUTRAL);
    C_Particle* p = om->GetComponentOf<C_Particle>(effect);
    C_Mesh* mesh = om->GetComponentOf<C_Mesh>(module);

    c->RunBehaviour(); // 0.25 s
    EXPECT_TRUE(om->GetObject(effect)->active);
    EXPECT_TRUE(p->bSpawning);
    EXPECT_FLOAT_EQ(c->captureTime, 0.25f);
    EXPECT_NEAR(mesh->emissive.x, 0.5f * 0.5f, 1e-6); // 2 x 0.25 / 1 of the converted colour
    // The emitter colours follow the square of the progress: 0.25 x 0.25 = 0.0625 is taken from
    // the starting green and given to the ending blue. At full progress green has reached 0 and
    // blue 1, as checked below.
    EXPECT_NEAR(p->minColorStart.y, 1.0f - 0.0625f, 1e-6);
    EXPECT_NEAR(p->maxColorEnd.z, 0.0625f, 1e-6);
    EXPECT_FLOAT_EQ(om->GetComponentOf<C_ModuleTask>(module)->captureTime, 0.25f);

    // The limit is compared with "more than", so a time equal to captureTimeMax does not convert.
    for (int i = 0; i < 3; ++i) c->RunBehaviour(); // 1.0 s: not yet more than the maximum
    EXPECT_EQ(c->moduleState, MODULE_NEUTRAL);
    EXPECT_EQ(p->minColorStart, Vec3(0, 0, 1));
    // The time is tested before the frame is added: this call sees 1.0, which is not over 1.0, and
    // raises it to 1.25. Only the next call sees a value over the limit. The glow is not clamped
    // meanwhile: 2 x 1.25 = 2.5 times the converted colour.
    c->RunBehaviour(); // 1.25 s: still counts as capturing
    EXPECT_EQ(c->moduleState, MODULE_NEUTRAL);
    EXPECT_NEAR(mesh->emissive.x, 0.5f * 2.5f, 1e-6);
    c->RunBehaviour(); // Over the maximum: converted
    EXPECT_EQ(c->moduleState, MODULE_CONVERTED);
    EXPECT_EQ(om->GetComponentOf<C_ModuleTask>(module)->moduleState, MODULE_CONVERTED);
    EXPECT_EQ(om->GetObject(module)->tag, "NPC");
    // Conversion also cleans up the capture's effects: object inactive, spawning off and the shown
    // flag cleared.
    EXPECT_FALSE(om->GetObject(effect)->active);
    EXPECT_FALSE(p->bSpawning);
    EXPECT_FALSE(c->convertEffectsShown);
}

TEST_F(Base_ModuleTest, LeavingTheRangeLosesTheProgress)
{
    C_Cannon* c = Cannon(50.0f);
    c->ChangeState(MODULE_NEUTRAL);
    c->RunBehaviour();
    c->RunBehaviour();
    om->GetComponentOf<C_Transform>(ship)->position = Vec3(500, 0, 0);
    // One frame outside drops the 0.5 s gathered so far to zero at once, instead of letting it run
    // down.
    c->RunBehaviour();
    EXPECT_FLOAT_EQ(c->captureTime, 0.0f);
    EXPECT_FALSE(om->GetObject(effect)->active);
    EXPECT_FLOAT_EQ(om->GetComponentOf<C_ModuleTask>(module)->captureTime, 0.0f);
    om->GetComponentOf<C_Transform>(ship)->position = Vec3(10, 0, 0);
    c->RunBehaviour();
    // 0.25 and not 0.75: the capture starts afresh on return.
    EXPECT_FLOAT_EQ(c->captureTime, 0.25f);
    EXPECT_TRUE(om->GetObject(effect)->active);
    EXPECT_EQ(om->GetComponentOf<C_Transform>(effect)->position, Vec3());
}

TEST_F(Base_ModuleTest, CaptureSoundPlaysInRangeAndFadesOutside)
{
    C_Cannon* c = Cannon(50.0f);
    Add(module, CT_Sound);
    C_Sound* sound = om->GetComponentOf<C_Sound>(module);
    sound->audioName = "CannonShot";
    sound->play = false;
    // Name and flags start at the opposite of what the capture should leave, so each check below
    // proves a write.
    sound->forceStop = sound->diffVari = sound->playedOnce = true;
    c->ChangeState(MODULE_NEUTRAL);
    c->RunBehaviour();
    EXPECT_EQ(sound->audioName, "Conversion");
    EXPECT_TRUE(sound->play);
    EXPECT_FALSE(sound->forceStop);
    EXPECT_FALSE(sound->diffVari);
    EXPECT_FALSE(sound->playedOnce);

    om->GetComponentOf<C_Transform>(ship)->position = Vec3(500, 0, 0);
    c->RunBehaviour();
    EXPECT_FALSE(sound->play);
    // Fades are keyed by the object's index, so the module's own index is looked up.
    EXPECT_EQ(engine.app->audioManager->FadeOutKeys().count(module), 1u);

    // Back in range: the fade is ended at once and the capture sound is asked for again.
    om->GetComponentOf<C_Transform>(ship)->position = Vec3(10, 0, 0);
    c->RunBehaviour();
    EXPECT_TRUE(sound->play);
    EXPECT_EQ(engine.app->audioManager->FadeOutKeys().count(module), 0u);
}

// The glow is scaled by time over captureTimeMax, which is zero here, so the first call must still
// leave a finite colour. That call raises the time from 0 to 0.25, and the second finds it over 0
// and converts.
TEST_F(Base_ModuleTest, ZeroCaptureTimeDividesByNothing)
{
    C_Cannon* c = Cannon(0.0f);
    c->captureTimeMax = 0.0f;
    c->ChangeState(MODULE_NEUTRAL);
    c->RunBehaviour();
    EXPECT_TRUE(std::isfinite(om->GetComponentOf<C_Mesh>(module)->emissive.x));
    c->RunBehaviour();
    EXPECT_EQ(c->moduleState, MODULE_CONVERTED);
}

TEST_F(Base_ModuleTest, WithoutTheShipNothingIsCaptured)
{
    C_Cannon* c = Cannon(0.0f);
    // The ship is at distance zero, so only the changed name can prevent the capture.
    om->GetObject(ship)->name = "Someone";
    c->ChangeState(MODULE_NEUTRAL);
    c->RunBehaviour();
    EXPECT_FLOAT_EQ(c->captureTime, 0.0f);
    EXPECT_EQ(c->moduleState, MODULE_NEUTRAL);
}

TEST_F(Base_ModuleTest, BehaviourSurvivesACopy)
{
    const int o = om->CreateObject("Module", "", "Enemy", "", "");
    ProbeModule m(o, 0, Json::Value(), Json::Value());
    m.ChangeState(MODULE_CONVERTED);
    ProbeModule copy = m;
    copy.calls.clear();
    copy.RunBehaviour();
    EXPECT_EQ(copy.calls, (std::vector<std::string>{"allied"}));
    // Had the copy kept a behaviour bound to its source, "allied" would have landed in this vector
    // instead.
    EXPECT_TRUE(m.calls.empty());
}
