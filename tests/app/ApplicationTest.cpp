// The main loop driven by a fake clock and a scripted message queue: frame cap, ticks, stalls,
// suspension, the fades and the level switch, the order of one tick and of the services.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_UI.h"
#include "level/LevelManager.h"

namespace
{
constexpr float FRAME = 1.0f / 60.0f;
constexpr double TICK_PASS = 16667e-6;  // A pass a tick apart, in whole counts of the fake clock
constexpr double RENDER_SECONDS = 0.01; // What each simulated frame's drawing takes
constexpr double POLL_SECONDS = 10e-6;  // What each read of the clock takes, where a test says so

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.Start([this](const std::string& step) { OnStep(step); });
        // A private copy of the asset tree: the game writes files into it (Ctrl+T).
        assetRoot = std::filesystem::path(MakeTempFolder("caldrune-app-")) / "assets";
        std::filesystem::copy(std::string(CALDRUNE_FIXTURES) + "/app", assetRoot,
                              std::filesystem::copy_options::recursive);
        engine.app->levelManager->assetRoot = assetRoot.string() + "/";
        // Saved progress goes into the copy too, never into the real Documents folder.
        engine.app->levelManager->documentsFolder = assetRoot.string() + "/Documents/Caldrune/";
    }

    void TearDown() override
    {
        engine.Stop();
        Console::SetSink({});
        std::filesystem::remove_all(assetRoot.parent_path());
    }

    void OnStep(const std::string& step)
    {
        steps.push_back(step);
        if (step == "pool-size chord") dts.push_back(engine.app->frameTimer->frameSeconds);
        // Drawing takes time, which the next pass banks.
        if (step == "Renderer::RenderFrame") engine.clock.Advance(renderSeconds);
    }

    // One pass of the main loop after the given wall time has gone by.
    bool Pass(double seconds = 0.017)
    {
        engine.clock.Advance(seconds);
        return engine.app->RunPass();
    }

    int Count(const std::string& step) const { return static_cast<int>(std::count(steps.begin(), steps.end(), step)); }

    float OverlayAlpha()
    {
        C_UI* ui = engine.app->objectManager->GetComponentOf<C_UI>(engine.app->overlayObject);
        return ui ? ui->alpha : -1.0f;
    }

    std::string OverlayName()
    {
        GameObject* o = engine.app->objectManager->GetObject(engine.app->overlayObject);
        return o ? o->name : std::string();
    }

    // Runs a tick a pass until the fade-in is over; returns the number of ticks it took.
    int RunFadeIn()
    {
        renderSeconds = 0.0;
        int ticks = 0;
        while (engine.app->run.fadeInActive && ticks < 1000)
        {
            Pass(TICK_PASS);
            ++ticks;
        }
        return ticks;
    }

    void RequestSwitch(const std::string& level)
    {
        engine.app->run.levelFile = level;
        engine.app->run.requestedState = APP_FADE_RELOAD;
    }

    HeadlessEngine engine;
    std::vector<std::string> steps;
    std::vector<std::string> lines;
    std::vector<float> dts;
    double renderSeconds = RENDER_SECONDS;
    std::filesystem::path assetRoot; // This test's copy of the fixture tree
};
} // namespace

TEST(Application, CreatedInOrderAndDeletedInReverse)
{
    std::vector<std::string> steps;
    HeadlessEngine engine;
    engine.StartApplication([&](const std::string& s) { steps.push_back(s); });
    engine.app.reset();
    const std::vector<std::string> services = {"LevelManager",   "CollisionManager", "EditorGui",    "ObjectManager",
                                               "Renderer",       "FrameTimer",       "InputManager", "AudioManager",
                                               "MissionManager", "SplashScreen",     "MenuManager"};
    std::vector<std::string> expected;
    for (const auto& s : services) expected.push_back("create " + s);
    for (auto it = services.rbegin(); it != services.rend(); ++it) expected.push_back("delete " + *it);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(Application::Instance(), nullptr);
    EXPECT_EQ(ObjectManager::Instance(), nullptr);
    EXPECT_EQ(LevelManager::Instance(), nullptr);
}

TEST_F(ApplicationTest, StartUpLoadsTheMainMenuWithTheBlackOverlay)
{
    engine.app->StartUp();
    EXPECT_EQ(engine.app->run.currentState, APP_RUNNING);
    EXPECT_EQ(engine.app->run.requestedState, APP_RUNNING);
    EXPECT_EQ(OverlayName(), "UI_Black");
    EXPECT_FLOAT_EQ(OverlayAlpha(), 1.0f);
    EXPECT_TRUE(engine.app->inputResetRequested);
    EXPECT_EQ(engine.app->frameTimer->frameSeconds, 0.0f);
}

TEST_F(ApplicationTest, QuitDuringTheSplashStaysRequested)
{
    engine.app->run.RequestQuit();
    engine.app->StartUp();
    EXPECT_FALSE(engine.app->RunPass());
}

TEST_F(ApplicationTest, MissingMainMenuSaysNoLevelLoadedAndKeepsRunning)
{
    engine.app->levelManager->assetRoot = std::string(CALDRUNE_FIXTURES) + "/does-not-exist/";
    engine.app->StartUp();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "No Level loaded"), lines.end());
    renderSeconds = 0.0;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Pass(TICK_PASS));
    EXPECT_EQ(Count("ObjectManager::Update"), 10);
}

TEST_F(ApplicationTest, FrameCapRunsOneTickPerSixtiethAndPresentsAfterIt)
{
    engine.app->StartUp();
    renderSeconds = 0.0;
    for (int i = 0; i < 100; ++i) Pass(0.002);
    // 0.2 s of 2 ms passes: a tick every eighth or ninth pass, each of exactly 1/60 s.
    EXPECT_EQ(Count("ObjectManager::Update"), 12);
    EXPECT_EQ(Count("Renderer::RenderFrame"), 12);
    for (const float dt : dts) EXPECT_EQ(dt, TICK_SECONDS);
}

TEST_F(ApplicationTest, FrameCapOffPresentsEveryPassWhileTicksFollowTheClock)
{
    engine.app->StartUp();
    renderSeconds = 0.0;
    Pass(TICK_PASS); // The level's first update: passes before it have nothing to draw
    steps.clear();
    engine.window->ToggleVsync();
    for (int i = 0; i < 20; ++i) Pass(0.002);
    EXPECT_EQ(Count("Renderer::RenderFrame"), 20);
    EXPECT_EQ(Count("ObjectManager::Update"), 2); // 40 ms of game time
}

// Many ticks a pass when the frame is slow: one per whole 1/60 s, what is left banked for
// the next pass.
TEST_F(ApplicationTest, ASlowFrameRunsATickForEveryWholeSixtieth)
{
    engine.app->StartUp();
    renderSeconds = 0.0;
    const struct
    {
        double passSeconds;
        int passes;
        int ticks;
    } cases[] = {{0.05, 6, 18}, {0.2, 3, 36}, {0.5, 2, 60}, {0.025, 4, 6}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.passSeconds);
        steps.clear();
        engine.app->frameTimer->pendingSeconds = 0.0;
        for (int i = 0; i < c.passes; ++i) Pass(c.passSeconds);
        EXPECT_EQ(Count("ObjectManager::Update"), c.ticks);
        EXPECT_EQ(Count("Renderer::RenderFrame"), c.passes);
    }
}

TEST_F(ApplicationTest, CappedLoopSleepsTowardTheFrameAndPollsOnlyItsLastMillisecond)
{
    engine.app->StartUp();
    renderSeconds = 0.0;
    engine.clock.sleepAdvances = true;
    engine.clock.SetAutoAdvance(POLL_SECONDS);
    int passes = 0;
    while (dts.size() < 60 && passes < 200000)
    {
        engine.app->RunPass();
        ++passes;
    }
    ASSERT_EQ(dts.size(), 60u);
    // Polling alone would take FRAME / POLL_SECONDS, about 1,700 passes a frame.
    EXPECT_LT(passes, 60 * 150);
    EXPECT_GE(engine.clock.sleeps, 60);
    EXPECT_GE(engine.clock.slept, 60 * (FRAME - 2 * FrameTimer::SPIN_MARGIN));
    for (const float dt : dts) EXPECT_EQ(dt, TICK_SECONDS);
}

TEST_F(ApplicationTest, UncappedLoopNeverSleeps)
{
    engine.app->StartUp();
    engine.window->ToggleVsync();
    for (int i = 0; i < 20; ++i) Pass(0.002);
    EXPECT_EQ(engine.clock.sleeps, 0);
}

TEST_F(ApplicationTest, SuspendedLoopSleepsTowardTheNextTickAndDrawsNothing)
{
    engine.app->StartUp();
    engine.app->suspended = true;
    engine.window->ToggleVsync(); // Uncapped, too: a minimised game never spins
    for (int i = 0; i < 10; ++i) Pass(0.001);
    EXPECT_EQ(engine.clock.sleeps, 10);
    // The i-th pass has banked i ms and sleeps the rest of the tick.
    EXPECT_NEAR(engine.clock.slept, 10 * (FRAME - FrameTimer::SPIN_MARGIN) - 0.055, 1e-5);
    EXPECT_EQ(Count("Renderer::RenderFrame"), 0);
}

// A 3 s gap (a stall, a window drag) is one tick; exactly 0.5 s is not a stall: 30 ticks.
TEST_F(ApplicationTest, AStallCountsAsOneTickAndHalfASecondAsThirty)
{
    engine.app->StartUp();
    renderSeconds = 0.0;
    Pass(3.0);
    EXPECT_EQ(Count("ObjectManager::Update"), 1);
    Pass(0.7);
    EXPECT_EQ(Count("ObjectManager::Update"), 2);
    Pass(0.5);
    EXPECT_EQ(Count("ObjectManager::Update"), 32);
    EXPECT_EQ(Count("Renderer::RenderFrame"), 3);
}

TEST_F(ApplicationTest, OneUpdateRunsTheServicesInFixedOrder)
{
    engine.app->StartUp();
    steps.clear();
    Pass();
    const std::vector<std::string> expected = {
        "pool-size chord",        "PauseFlow::HandleGlobalInput", "CollisionManager::Update", "ObjectManager::Update",
        "MissionManager::Update", "MenuManager::Update",          "AudioManager::Update",     "Renderer::RenderFrame"};
    EXPECT_EQ(steps, expected);
}

TEST_F(ApplicationTest, InputLockSkipsTheInputStep)
{
    engine.app->StartUp();
    engine.app->inputManager->inputLocked = true;
    steps.clear();
    Pass();
    EXPECT_EQ(Count("PauseFlow::HandleGlobalInput"), 0);
    EXPECT_EQ(Count("ObjectManager::Update"), 1);
}

TEST_F(ApplicationTest, FirstFadeInLastsPointThreeFromBlackThenPointFourFromWhite)
{
    engine.app->StartUp();
    renderSeconds = 0.0;
    float previous = 2.0f;
    int ticks = 0;
    while (engine.app->run.fadeInActive && ticks < 1000)
    {
        Pass(TICK_PASS);
        ++ticks;
        EXPECT_LE(OverlayAlpha(), previous);
        previous = OverlayAlpha();
    }
    // Each tick counts 1/60 s of fade: 0.3 s takes 18 of them (float rounding may add one).
    EXPECT_GE(ticks, 18);
    EXPECT_LE(ticks, 19);
    EXPECT_FLOAT_EQ(OverlayAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(engine.app->fadeInDuration, 0.4f);
    EXPECT_FALSE(engine.app->firstFadeIn);

    RequestSwitch("Level_Test.json");
    while (engine.app->fadeOutActive || engine.app->run.currentState == APP_FADE_RELOAD || Count("start") < 2) Pass();
    EXPECT_EQ(OverlayName(), "UI_White");
    const int later = RunFadeIn();
    EXPECT_GE(later, 24);
    EXPECT_LE(later, 25);
}

TEST_F(ApplicationTest, FadeOutRampsInPointOneAndSwitchesAtPointOneFive)
{
    engine.app->StartUp();
    RunFadeIn();
    RequestSwitch("Level_Test.json");
    steps.clear();
    Pass(TICK_PASS);
    EXPECT_EQ(engine.app->run.currentState, APP_FADE_RELOAD);
    EXPECT_FLOAT_EQ(OverlayAlpha(), 0.0f); // The first tick shows 0, then counts its 1/60 s
    std::vector<float> alphas;
    while (Count("load") == 0 && alphas.size() < 100)
    {
        Pass(TICK_PASS);
        alphas.push_back(OverlayAlpha());
    }
    // Ticks at 1/60, 2/60, ... s: alpha 1 once 0.1 s is counted, the switch once 0.15 s is.
    ASSERT_GE(alphas.size(), 8u);
    EXPECT_NEAR(alphas[0], 1.0f / 6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(alphas[6], 1.0f);
    EXPECT_LE(alphas.size(), 9u);
    EXPECT_EQ(engine.app->run.currentState, APP_RUNNING);
    EXPECT_EQ(engine.app->run.requestedState, APP_RUNNING);
    EXPECT_TRUE(engine.app->run.fadeInActive);
}

TEST_F(ApplicationTest, LevelSwitchDeinitialisesClearsLoadsAndStartsInOrder)
{
    engine.app->StartUp();
    RequestSwitch("Level_Test.json");
    steps.clear();
    while (Count("start") == 0) Pass();
    std::vector<std::string> levelSteps;
    for (const auto& s : steps)
        if (s == "deinitialize" || s == "clear" || s == "load" || s == "start") levelSteps.push_back(s);
    EXPECT_EQ(levelSteps, (std::vector<std::string>{"deinitialize", "clear", "load", "start"}));
    EXPECT_EQ(engine.app->run.levelFile, "Level_Test.json");
}

// Drawn before its first update, a level shows its scene from the world's origin without the
// fade's overlay: one bare frame between the white ones, at a pass of one tick or of many.
TEST_F(ApplicationTest, ANewLevelIsFirstDrawnAfterItsFirstUpdate)
{
    engine.app->StartUp();
    RunFadeIn();
    for (const double passSeconds : {TICK_PASS, 0.2})
    {
        RequestSwitch("Level_Test.json");
        steps.clear();
        while (Count("start") == 0) Pass(passSeconds);
        Pass(passSeconds);
        const auto start = std::find(steps.begin(), steps.end(), "start");
        const auto update = std::distance(start, std::find(start, steps.end(), "ObjectManager::Update"));
        const auto frame = std::distance(start, std::find(start, steps.end(), "Renderer::RenderFrame"));
        ASSERT_LT(frame, std::distance(start, steps.end())) << passSeconds << " s passes: no frame";
        EXPECT_LT(update, frame) << passSeconds << " s passes: a frame before the new level's first update";
        RunFadeIn();
    }
}

TEST_F(ApplicationTest, ALevelSwitchDropsTheLockAndTheLaunchOfTheLevelThatWent)
{
    engine.app->StartUp();
    RequestSwitch("Level_Test.json");
    engine.app->inputManager->inputLocked = true;
    engine.app->inputManager->levelLaunching = true;
    const int starts = Count("start");
    while (Count("start") == starts) Pass();
    EXPECT_FALSE(engine.app->inputManager->inputLocked);
    EXPECT_FALSE(engine.app->inputManager->levelLaunching);
}

TEST_F(ApplicationTest, RequestingFadeReloadTwiceSwitchesOnce)
{
    engine.app->StartUp();
    RequestSwitch("Level_Test.json");
    Pass();
    engine.app->run.requestedState = APP_FADE_RELOAD;
    for (int i = 0; i < 60; ++i) Pass();
    EXPECT_EQ(Count("load"), 2); // Start-up and one switch
}

TEST_F(ApplicationTest, QuitRequestedDuringTheFadeOutSurvivesTheSwitch)
{
    engine.app->StartUp();
    RequestSwitch("Level_Test.json");
    Pass();
    engine.app->run.requestedState = APP_QUIT;
    renderSeconds = 0.2; // The switch happens within this pass
    // The Quit is acted on at the state check of the next pass.
    EXPECT_FALSE(Pass());
}

TEST_F(ApplicationTest, SuspendedRunsNoUpdateButTheSwitchCompletes)
{
    engine.app->StartUp();
    RequestSwitch("Level_Test.json");
    Pass();
    engine.app->suspended = true;
    const int updates = Count("ObjectManager::Update");
    for (int i = 0; i < 20 && Count("load") < 2; ++i) Pass(0.05);
    EXPECT_EQ(Count("ObjectManager::Update"), updates);
    EXPECT_EQ(Count("load"), 2);
}

TEST_F(ApplicationTest, DeferredPassRunsNoFadeStep)
{
    engine.app->StartUp();
    const float before = OverlayAlpha();
    Pass(0.001); // Frame cap: no update, no fade step
    EXPECT_FLOAT_EQ(engine.app->fadeInClock, 0.0f);
    EXPECT_FLOAT_EQ(OverlayAlpha(), before);
}

TEST_F(ApplicationTest, CtrlTDumpsOncePerPressEvenUnderTheInputLock)
{
    engine.app->StartUp();
    Pass(); // The level start's input reset
    engine.pump.Key(17, true);
    engine.pump.Key(84, true);
    Pass();                                       // The input step sees both keys down
    engine.app->inputManager->inputLocked = true; // T now stays Pressed
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(Count("pool-size dump"), 1);

    engine.app->inputManager->inputLocked = false;
    engine.pump.Key(84, false);
    Pass();
    Pass();
    engine.pump.Key(84, true);
    Pass();
    Pass();
    EXPECT_EQ(Count("pool-size dump"), 2);
}

// Ctrl+Shift+T is the mission's skip chord, not a pool dump: skipping writes no TEST.json.
TEST_F(ApplicationTest, SkipChordWritesNoPoolDump)
{
    engine.app->StartUp();
    Pass();
    engine.pump.Key(17, true);
    engine.pump.Key(16, true);
    for (int press = 0; press < 2; ++press)
    {
        engine.pump.Key(84, true);
        Pass();
        Pass();
        engine.pump.Key(84, false);
        Pass();
    }
    EXPECT_EQ(Count("pool-size dump"), 0);
    EXPECT_FALSE(std::filesystem::exists(assetRoot / "data/level/TEST.json"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Backup Failed"), 0);
}

TEST_F(ApplicationTest, ClosingTheWindowQuits)
{
    engine.app->StartUp();
    EXPECT_TRUE(Pass());
    engine.pump.Post(WM_CLOSE);
    EXPECT_FALSE(Pass());
}

TEST_F(ApplicationTest, FocusLossSuspendsAndFocusGainResumes)
{
    engine.app->StartUp();
    engine.pump.Post(WM_KILLFOCUS);
    Pass();
    EXPECT_TRUE(engine.app->suspended);
    engine.pump.Post(WM_SETFOCUS);
    Pass();
    EXPECT_FALSE(engine.app->suspended);
}
