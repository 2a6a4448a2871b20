// The splash timeline on a fake clock: 5.75 s without a skip, the logo switch, the fade-out
// after a key, a click or a pad button, keys held from before, stalls and quit messages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "app/SplashScreen.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_UI.h"

namespace
{
constexpr double STEP = 1.0 / 100.0; // Clock advance per pass

class PadDown final : public Gamepad
{
public:
    bool GetState(GamepadState& out) override
    {
        out.buttons = buttons;
        return true;
    }
    void SetVibration(uint16_t, uint16_t) override {}
    uint16_t buttons = 0;
};

class SplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        engine.platform.pad = &pad;
        engine.Start();
        splash = engine.app->splashScreen.get();
        splash->Create();
    }
    void TearDown() override
    {
        engine.Stop();
        Console::SetSink({});
    }

    // Runs passes with the clock moving STEP each, until the splash ends or `seconds` pass.
    // Returns the seconds the splash ran for.
    double RunFor(double seconds)
    {
        double t = 0.0;
        while (t < seconds)
        {
            engine.clock.Advance(STEP);
            t += STEP;
            if (!splash->Step()) return t;
        }
        return t;
    }

    C_UI* Quad() { return engine.app->objectManager->GetComponentOf<C_UI>(splash->splashObject); }

    PadDown pad; // Outlives the engine, which reads it to the end
    HeadlessEngine engine;
    SplashScreen* splash = nullptr;
};
} // namespace

TEST_F(SplashScreenTest, CreateBuildsTheSplashObjectWithTheOpeningLogo)
{
    GameObject* o = engine.app->objectManager->GetObject(splash->splashObject);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, "SplashScreen_Background");
    EXPECT_EQ(o->tag, "dontsave");
    EXPECT_EQ(engine.app->objectManager->GetComponentOf<C_Transform>(splash->splashObject)->scale, Vec3(1280, 720, 0));
    EXPECT_EQ(Quad()->texture, "LoadingBrennik.jpg");
    EXPECT_TRUE(Quad()->noCorrection);
    EXPECT_FLOAT_EQ(Quad()->alpha, 0.0f);
    EXPECT_EQ(splash->phase, 0);
}

TEST_F(SplashScreenTest, WithoutASkipItLastsFiveAndThreeQuarterSeconds)
{
    RunFor(0.375);
    EXPECT_NEAR(Quad()->alpha, 0.75f, 2e-2); // Ease-out at half the fade-in
    RunFor(1.0);
    EXPECT_FLOAT_EQ(Quad()->alpha, 1.0f);
    RunFor(3.25 - 1.375 + STEP / 2);
    EXPECT_EQ(splash->phase, 1);
    RunFor(0.375);
    EXPECT_NEAR(Quad()->alpha, 0.25f, 1e-2); // Fading out
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Quad()->alpha, 0.0f);
    EXPECT_EQ(Quad()->texture, "LoadingBrennik.jpg");
    RunFor(0.375 + STEP);
    EXPECT_EQ(splash->phase, 2);
    EXPECT_EQ(Quad()->texture, "LoadingCaldrune.jpg");
    const double rest = RunFor(10.0);
    EXPECT_NEAR(rest, 1.25, 2 * STEP);
    EXPECT_FLOAT_EQ(Quad()->alpha, 1.0f); // The last frame drawn shows the title in full
}

TEST_F(SplashScreenTest, TotalWithoutASkip) { EXPECT_NEAR(RunFor(20.0), 5.75, 4 * STEP); }

TEST_F(SplashScreenTest, AKeyFadesOutWhateverShowsOverHalfASecond)
{
    RunFor(3.25 + 0.5); // Phase 1, alpha about 0.11
    ASSERT_EQ(splash->phase, 1);
    const float before = Quad()->alpha;
    engine.pump.Key(VK_SPACE, true);
    engine.clock.Advance(STEP);
    ASSERT_TRUE(splash->Step());
    EXPECT_EQ(splash->phase, 3);
    EXPECT_FLOAT_EQ(splash->skipAlpha, before);
    engine.pump.Key(VK_SPACE, false);
    const double rest = RunFor(5.0);
    EXPECT_NEAR(rest, 0.5, 2 * STEP);
    EXPECT_EQ(Quad()->texture, "LoadingBrennik.jpg"); // The title never showed
}

TEST_F(SplashScreenTest, EverySkipInput)
{
    const struct
    {
        const char* name;
        uint32_t message;
        uint64_t wParam;
        uint16_t padBits;
    } table[] = {
        {"Enter", WM_KEYDOWN, VK_RETURN, 0},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, 0},
        {"left click", WM_LBUTTONDOWN, 0, 0},
        {"pad button", WM_NULL, 0, GAMEPAD_X},
    };
    for (const auto& row : table)
    {
        TearDown();
        SetUp();
        RunFor(1.0);
        if (row.message != WM_NULL) engine.pump.Post(row.message, row.wParam);
        pad.buttons = row.padBits;
        engine.clock.Advance(STEP);
        splash->Step();
        EXPECT_EQ(splash->phase, 3) << row.name;
        EXPECT_FLOAT_EQ(splash->skipAlpha, 1.0f) << row.name;
        pad.buttons = 0;
    }
    // A key that is not a skip key does nothing.
    TearDown();
    SetUp();
    engine.pump.Key('W', true);
    RunFor(0.5);
    EXPECT_EQ(splash->phase, 0);
}

TEST_F(SplashScreenTest, AKeyHeldFromBeforeSkipsAtOnce)
{
    engine.app->inputManager->OnKeyDown(VK_SPACE);
    engine.app->inputManager->Update();
    engine.app->inputManager->Update(); // Held
    engine.clock.Advance(STEP);
    splash->Step();
    EXPECT_EQ(splash->phase, 3);
    EXPECT_NEAR(RunFor(5.0), 0.5, 2 * STEP);
}

TEST_F(SplashScreenTest, SkipDuringTheTitleFadesTheTitleOut)
{
    RunFor(3.25 + 1.25 + 0.375 + STEP);
    ASSERT_EQ(splash->phase, 2);
    const float before = Quad()->alpha;
    ASSERT_GT(before, 0.5f);
    engine.pump.Key(VK_RETURN, true);
    engine.clock.Advance(0.25);
    splash->Step();
    EXPECT_EQ(splash->phase, 3);
    EXPECT_NEAR(Quad()->alpha, before, 1e-6);
    engine.clock.Advance(0.25);
    splash->Step();
    EXPECT_NEAR(Quad()->alpha, before * 0.25f, 1e-4); // Ease-out at half the skip fade
}

TEST_F(SplashScreenTest, ItsLoopDrawsAtMostSixtyFramesASecondAndSleepsBetweenThem)
{
    engine.clock.sleepAdvances = true;
    engine.clock.SetAutoAdvance(10e-6); // Each read of the clock takes 10 us
    const int64_t end = engine.clock.counter + FakeClock::FREQUENCY;
    std::vector<float> frames; // Splash time each drawn frame moved on by
    float last = splash->clock;
    int passes = 0;
    while (engine.clock.counter < end && splash->RunPass())
    {
        ++passes;
        if (splash->clock == last) continue;
        frames.push_back(splash->clock - last);
        last = splash->clock;
    }
    EXPECT_LE(frames.size(), 60u);
    EXPECT_GE(frames.size(), 55u);
    for (const float frame : frames) EXPECT_GE(frame, Application::FRAME_TIME);
    EXPECT_LT(passes, 60 * 150); // Polling alone would take about 100,000
    EXPECT_GE(engine.clock.sleeps, static_cast<int>(frames.size()));
}

TEST_F(SplashScreenTest, AStallCountsAsOneSixtieth)
{
    engine.clock.Advance(2.0);
    splash->Step();
    EXPECT_NEAR(splash->clock, 1.0f / 60.0f, 1e-6);
}

TEST_F(SplashScreenTest, QuitIsRecordedButTheSplashRunsOn)
{
    engine.pump.PostQuit();
    engine.clock.Advance(STEP);
    EXPECT_TRUE(splash->Step());
    EXPECT_EQ(engine.app->run.requestedState, APP_QUIT);
    EXPECT_NEAR(RunFor(20.0), 5.75 - STEP, 4 * STEP);
}
