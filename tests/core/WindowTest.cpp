// The window's sizes and options without a real window (the screen size is given), and the
// window procedure's translation of messages into input, editor and application state.
#include <gtest/gtest.h>

#include <memory>

#include "FakePlatform.h"
#include "core/Application.h"
#include "core/InputManager.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/MenuManager.h"

namespace
{
struct Size
{
    int w;
    int h;
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.clock = &clock;
        platform.pump = &pump;
        app = std::make_unique<Application>(platform);
        window = std::make_unique<Window>(nullptr);
        UseScreen(1366, 768);
        // As the program entry starts it: a popup covering the screen.
        window->renderWidth = window->windowWidth = 1366;
        window->renderHeight = window->windowHeight = 768;
        window->fullscreen = 1;
    }

    void UseScreen(int w, int h)
    {
        window->screenWidthOverride = w;
        window->screenHeightOverride = h;
    }

    Size Render() const { return {window->renderWidth, window->renderHeight}; }
    Size Client() const { return {window->windowWidth, window->windowHeight}; }

    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
};

bool operator==(const Size& a, const Size& b) { return a.w == b.w && a.h == b.h; }
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.w << "x" << s.h; }
} // namespace

TEST_F(WindowTest, StartsAsPopupAtScreenSizeHighQuality)
{
    EXPECT_EQ(window->resolution, 2);
    EXPECT_EQ(window->quality, 2);
    EXPECT_TRUE(window->frameCap);
    EXPECT_EQ(Render(), (Size{1366, 768}));
}

TEST_F(WindowTest, QualityCyclesHighLowMedAndTruncatesRenderSizes)
{
    window->ToggleQuality();
    EXPECT_EQ(window->quality, 0);
    EXPECT_EQ(Render(), (Size{1024, 576})); // 1366 x 0.75 = 1024.5
    window->ToggleQuality();
    EXPECT_EQ(window->quality, 1);
    EXPECT_EQ(Render(), (Size{1092, 614})); // 1366 x 0.8 = 1092.8, 768 x 0.8 = 614.4
    window->ToggleQuality();
    EXPECT_EQ(window->quality, 2);
    EXPECT_EQ(Render(), (Size{1366, 768}));
    EXPECT_EQ(Client(), (Size{1366, 768}));
}

TEST_F(WindowTest, QualityInFullScreenFollowsTheResolutionNotTheScreen)
{
    window->ToggleResolution(); // 2 -> 0
    window->ToggleResolution(); // 0 -> 1 (1280 x 720)
    ASSERT_EQ(window->resolution, 1);
    window->ToggleQuality(); // HIGH -> LOW
    EXPECT_EQ(Render(), (Size{960, 540}));
    EXPECT_EQ(Client(), (Size{1366, 768})); // The popup keeps covering the screen
}

TEST_F(WindowTest, ResolutionCyclesTwoZeroOne)
{
    struct Step
    {
        int resolution;
        Size render;
    };
    const Step steps[] = {{0, {640, 360}}, {1, {1280, 720}}, {2, {1366, 768}}, {0, {640, 360}}};
    for (const Step& s : steps)
    {
        EXPECT_EQ(window->ToggleResolution(), s.resolution);
        EXPECT_EQ(Render(), s.render) << s.resolution;
        EXPECT_EQ(Client(), (Size{1366, 768})) << s.resolution;
    }
}

TEST_F(WindowTest, LeavingFullScreenGivesACentredWindowOfTheResolutionsSize)
{
    window->ToggleResolution(); // 0: 640 x 360
    EXPECT_FALSE(window->ToggleFullscreen());
    EXPECT_EQ(window->fullscreen, 0);
    EXPECT_EQ(Client(), (Size{640, 360}));
    EXPECT_EQ(window->windowX, (1366 - 640) / 2);
    EXPECT_EQ(window->windowY, (768 - 360) / 2);
    EXPECT_TRUE(window->ToggleFullscreen());
    EXPECT_EQ(Client(), (Size{1366, 768}));
    EXPECT_EQ(Render(), (Size{1366, 768}));
}

TEST_F(WindowTest, VsyncToggleTwiceRestoresTheFrameCap)
{
    window->ToggleVsync();
    EXPECT_FALSE(window->frameCap);
    window->ToggleVsync();
    EXPECT_TRUE(window->frameCap);
}

TEST_F(WindowTest, ApplySizeGivesTheEditorTheClientSize)
{
    window->ApplySize(800, 450, 1000, 500, 0);
    EXPECT_EQ(Render(), (Size{800, 450}));
    EXPECT_EQ(Client(), (Size{1000, 500}));
    EXPECT_FLOAT_EQ(app->editorGui->displayWidth, 1000.0f);
    EXPECT_FLOAT_EQ(app->editorGui->displayHeight, 500.0f);
}

TEST_F(WindowTest, KeysReachInputEditorAndMenus)
{
    window->WindowProc({WM_KEYDOWN, 17, 0});
    EXPECT_TRUE(app->editorGui->keyCtrl);
    EXPECT_TRUE(app->menuManager->anyKey);
    window->WindowProc({WM_KEYUP, 17, 0});
    EXPECT_FALSE(app->editorGui->keyCtrl);
    EXPECT_FALSE(app->menuManager->anyKey);
    // Down and up before any step cancel out.
    app->inputManager->Update();
    EXPECT_EQ(app->inputManager->keys[17], KEY_UP);
}

TEST_F(WindowTest, MouseMovesAndButtonsReachInputAndEditor)
{
    window->WindowProc({WM_MOUSEMOVE, 0, PackMousePosition(300, 200)});
    EXPECT_EQ(app->inputManager->cursorX, 300);
    EXPECT_EQ(app->inputManager->cursorY, 200);
    EXPECT_FLOAT_EQ(app->editorGui->mouseX, 300.0f);
    window->WindowProc({WM_RBUTTONDOWN, 0, 0});
    EXPECT_TRUE(app->editorGui->mouseDown[1]);
    app->inputManager->Update();
    EXPECT_EQ(app->inputManager->mouseButtons[2], KEY_PRESSED);
}

TEST_F(WindowTest, TwoWheelNotchesInOneMessageGiveOnePress)
{
    const auto Wheel = [](int delta) {
        return WinMessage{WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16, 0};
    };
    window->WindowProc(Wheel(240));
    EXPECT_FLOAT_EQ(app->editorGui->mouseWheel, 240.0f);
    app->inputManager->Update();
    EXPECT_EQ(app->inputManager->mouseButtons[3], KEY_PRESSED);
    window->WindowProc(Wheel(-240));
    EXPECT_FLOAT_EQ(app->editorGui->mouseWheel, -240.0f);
    app->inputManager->Update();
    EXPECT_EQ(app->inputManager->mouseButtons[4], KEY_PRESSED);
    EXPECT_EQ(app->inputManager->mouseButtons[3], KEY_RELEASED); // A wheel press is never held
}

TEST_F(WindowTest, ActivateMinimisedSuspendsAndCloseQueuesQuit)
{
    window->WindowProc({WM_ACTIVATE, WA_MINIMIZED_FLAG, 0});
    EXPECT_TRUE(app->suspended);
    window->WindowProc({WM_ACTIVATE, 1, 0});
    EXPECT_FALSE(app->suspended);
    window->WindowProc({WM_CLOSE, 0, 0});
    ASSERT_EQ(pump.queue.size(), 1u);
    EXPECT_EQ(pump.queue.front().message, WM_QUIT);
}

TEST_F(WindowTest, CharactersGoToTheEditorTextInput)
{
    window->WindowProc({WM_CHAR, 'a', 0});
    window->WindowProc({WM_CHAR, 0x263A, 0});
    EXPECT_EQ(app->editorGui->textInput, std::u32string(U"a\u263A"));
}
