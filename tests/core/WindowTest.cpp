// The window's sizes and options without a real window (the screen size is given), and the
// window procedure's translation of messages into input, editor and application state.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "app/Application.h"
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
        engine.Start();
        UseScreen(1366, 768);
        // As the program entry starts it: a popup covering the screen.
        engine.window->renderWidth = engine.window->windowWidth = 1366;
        engine.window->renderHeight = engine.window->windowHeight = 768;
        engine.window->fullscreen = WINDOW_FULLSCREEN;
    }

    void UseScreen(int w, int h)
    {
        engine.window->screenWidthOverride = w;
        engine.window->screenHeightOverride = h;
    }

    Size Render() const { return {engine.window->renderWidth, engine.window->renderHeight}; }
    Size Client() const { return {engine.window->windowWidth, engine.window->windowHeight}; }

    HeadlessEngine engine;
};

bool operator==(const Size& a, const Size& b) { return a.w == b.w && a.h == b.h; }
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.w << "x" << s.h; }
} // namespace

TEST_F(WindowTest, StartsAsPopupAtScreenSizeHighQuality)
{
    EXPECT_EQ(engine.window->resolution, 2);
    EXPECT_EQ(engine.window->quality, 2);
    EXPECT_TRUE(engine.window->frameCap);
    EXPECT_EQ(Render(), (Size{1366, 768}));
}

TEST_F(WindowTest, QualityCyclesHighLowMedAndTruncatesRenderSizes)
{
    engine.window->ToggleQuality();
    EXPECT_EQ(engine.window->quality, 0);
    EXPECT_EQ(Render(), (Size{1024, 576})); // 1366 x 0.75 = 1024.5
    engine.window->ToggleQuality();
    EXPECT_EQ(engine.window->quality, 1);
    EXPECT_EQ(Render(), (Size{1092, 614})); // 1366 x 0.8 = 1092.8, 768 x 0.8 = 614.4
    engine.window->ToggleQuality();
    EXPECT_EQ(engine.window->quality, 2);
    EXPECT_EQ(Render(), (Size{1366, 768}));
    EXPECT_EQ(Client(), (Size{1366, 768}));
}

TEST_F(WindowTest, QualityInFullScreenFollowsTheResolutionNotTheScreen)
{
    engine.window->ToggleResolution(); // 2 -> 0
    engine.window->ToggleResolution(); // 0 -> 1 (1280 x 720)
    ASSERT_EQ(engine.window->resolution, 1);
    engine.window->ToggleQuality(); // HIGH -> LOW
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
        EXPECT_EQ(engine.window->ToggleResolution(), s.resolution);
        EXPECT_EQ(Render(), s.render) << s.resolution;
        EXPECT_EQ(Client(), (Size{1366, 768})) << s.resolution;
    }
}

TEST_F(WindowTest, LeavingFullScreenGivesACentredWindowOfTheResolutionsSize)
{
    engine.window->ToggleResolution(); // 0: 640 x 360
    EXPECT_FALSE(engine.window->ToggleFullscreen());
    EXPECT_EQ(engine.window->fullscreen, 0);
    EXPECT_EQ(Client(), (Size{640, 360}));
    EXPECT_EQ(engine.window->windowX, (1366 - 640) / 2);
    EXPECT_EQ(engine.window->windowY, (768 - 360) / 2);
    EXPECT_TRUE(engine.window->ToggleFullscreen());
    EXPECT_EQ(Client(), (Size{1366, 768}));
    EXPECT_EQ(Render(), (Size{1366, 768}));
}

TEST_F(WindowTest, VsyncToggleTwiceRestoresTheFrameCap)
{
    engine.window->ToggleVsync();
    EXPECT_FALSE(engine.window->frameCap);
    engine.window->ToggleVsync();
    EXPECT_TRUE(engine.window->frameCap);
}

TEST_F(WindowTest, ApplySizeGivesTheEditorTheClientSize)
{
    engine.window->ApplySize(800, 450, 1000, 500, WINDOW_CAPTIONED);
    EXPECT_EQ(Render(), (Size{800, 450}));
    EXPECT_EQ(Client(), (Size{1000, 500}));
    EXPECT_FLOAT_EQ(engine.app->editorGui->displayWidth, 1000.0f);
    EXPECT_FLOAT_EQ(engine.app->editorGui->displayHeight, 500.0f);
}

TEST_F(WindowTest, KeysReachInputEditorAndMenus)
{
    engine.window->WindowProc({WM_KEYDOWN, 17, 0});
    EXPECT_TRUE(engine.app->editorGui->keyCtrl);
    EXPECT_TRUE(engine.app->menuManager->anyKey);
    engine.window->WindowProc({WM_KEYUP, 17, 0});
    EXPECT_FALSE(engine.app->editorGui->keyCtrl);
    EXPECT_FALSE(engine.app->menuManager->anyKey);
    // Down and up before any step cancel out.
    engine.app->inputManager->Update();
    EXPECT_EQ(engine.app->inputManager->keys[17], KEY_UP);
}

TEST_F(WindowTest, MouseMovesAndButtonsReachInputAndEditor)
{
    engine.window->WindowProc({WM_MOUSEMOVE, 0, PackMousePosition(300, 200)});
    EXPECT_EQ(engine.app->inputManager->cursorX, 300);
    EXPECT_EQ(engine.app->inputManager->cursorY, 200);
    EXPECT_FLOAT_EQ(engine.app->editorGui->mouseX, 300.0f);
    engine.window->WindowProc({WM_RBUTTONDOWN, 0, 0});
    EXPECT_TRUE(engine.app->editorGui->mouseDown[1]);
    engine.app->inputManager->Update();
    EXPECT_EQ(engine.app->inputManager->mouseButtons[2], KEY_PRESSED);
}

TEST_F(WindowTest, TwoWheelNotchesInOneMessageGiveOnePress)
{
    const auto Wheel = [](int delta) {
        return WinMessage{WM_MOUSEWHEEL,
                          static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16, 0};
    };
    engine.window->WindowProc(Wheel(240));
    EXPECT_FLOAT_EQ(engine.app->editorGui->mouseWheel, 240.0f);
    engine.app->inputManager->Update();
    EXPECT_EQ(engine.app->inputManager->mouseButtons[3], KEY_PRESSED);
    engine.window->WindowProc(Wheel(-240));
    EXPECT_FLOAT_EQ(engine.app->editorGui->mouseWheel, -240.0f);
    engine.app->inputManager->Update();
    EXPECT_EQ(engine.app->inputManager->mouseButtons[4], KEY_PRESSED);
    EXPECT_EQ(engine.app->inputManager->mouseButtons[3], KEY_RELEASED); // A wheel press is never held
}

TEST_F(WindowTest, ActivateMinimisedSuspendsAndCloseQueuesQuit)
{
    engine.window->WindowProc({WM_ACTIVATE, WA_MINIMIZED_FLAG, 0});
    EXPECT_TRUE(engine.app->suspended);
    engine.window->WindowProc({WM_ACTIVATE, 1, 0});
    EXPECT_FALSE(engine.app->suspended);
    engine.window->WindowProc({WM_CLOSE, 0, 0});
    ASSERT_EQ(engine.pump.queue.size(), 1u);
    EXPECT_EQ(engine.pump.queue.front().message, WM_QUIT);
}

TEST_F(WindowTest, CharactersGoToTheEditorTextInput)
{
    engine.window->WindowProc({WM_CHAR, 'a', 0});
    engine.window->WindowProc({WM_CHAR, 0x263A, 0});
    EXPECT_EQ(engine.app->editorGui->textInput, std::u32string(U"a\u263A"));
}

// Nothing reads the editor's queue while its frame does not run: a long session of typing
// keeps the first characters and grows no further.
TEST_F(WindowTest, EditorTextInputStaysBounded)
{
    for (int i = 0; i < 10000; ++i) engine.window->WindowProc({WM_CHAR, static_cast<uint64_t>('a' + i % 26), 0});
    const std::u32string& text = engine.app->editorGui->textInput;
    ASSERT_EQ(text.size(), EditorGui::TEXT_INPUT_CAPACITY);
    EXPECT_EQ(text.substr(0, 3), std::u32string(U"abc"));
}
