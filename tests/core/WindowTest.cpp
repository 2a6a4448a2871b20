// The window's sizes and options without a real window (the screen size is given), and the
// window procedure's translation of messages into input and, through the listeners the
// Application adds, into editor, menu and application state.
#include <gtest/gtest.h>

#include <imgui.h>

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
    ImGuiIO& Io() const { return engine.app->editorGui->io; }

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
    EXPECT_FLOAT_EQ(Io().DisplaySize.x, 1000.0f);
    EXPECT_FLOAT_EQ(Io().DisplaySize.y, 500.0f);
    // Full screen takes the screen's size whatever the arguments say.
    engine.window->ApplySize(800, 450, 1000, 500, WINDOW_FULLSCREEN);
    EXPECT_FLOAT_EQ(Io().DisplaySize.x, 1366.0f);
    EXPECT_FLOAT_EQ(Io().DisplaySize.y, 768.0f);
}

TEST_F(WindowTest, KeysReachInputEditorAndMenus)
{
    engine.window->WindowProc({WM_KEYDOWN, 'W', 0});
    EXPECT_TRUE(Io().KeysDown[int('W')]);
    EXPECT_TRUE(engine.app->menuManager->keyDown);
    engine.window->WindowProc({WM_KEYUP, 'W', 0});
    EXPECT_FALSE(Io().KeysDown[int('W')]);
    EXPECT_FALSE(engine.app->menuManager->keyDown);
    // Down and up before any step cancel out.
    engine.app->inputManager->Update();
    EXPECT_EQ(engine.app->inputManager->keys[int('W')], KEY_UP);
}

// Each modifier follows its own key-down entry, pressed alone and released.
TEST_F(WindowTest, ModifiersFollowTheirKeyEntries)
{
    const struct
    {
        int vk;
        bool ImGuiIO::*flag;
    } cases[] = {{VK_CONTROL, &ImGuiIO::KeyCtrl}, {VK_SHIFT, &ImGuiIO::KeyShift}, {VK_MENU, &ImGuiIO::KeyAlt}};
    for (const auto& c : cases)
    {
        engine.window->WindowProc({WM_KEYDOWN, static_cast<uint64_t>(c.vk), 0});
        int down = 0;
        for (const auto& other : cases) down += Io().*other.flag ? 1 : 0;
        EXPECT_TRUE(Io().*c.flag) << c.vk;
        EXPECT_EQ(down, 1) << c.vk;
        engine.window->WindowProc({WM_KEYUP, static_cast<uint64_t>(c.vk), 0});
        EXPECT_FALSE(Io().*c.flag) << c.vk;
    }
}

TEST_F(WindowTest, MouseMovesAndButtonsReachInputAndEditor)
{
    engine.window->WindowProc({WM_MOUSEMOVE, 0, PackMousePosition(300, 200)});
    EXPECT_EQ(engine.app->inputManager->cursorX, 300);
    EXPECT_EQ(engine.app->inputManager->cursorY, 200);
    EXPECT_FLOAT_EQ(Io().MousePos.x, 300.0f);
    EXPECT_FLOAT_EQ(Io().MousePos.y, 200.0f);
    // Left of and above the window the words read unsigned, as large numbers.
    engine.window->WindowProc({WM_MOUSEMOVE, 0, PackMousePosition(-1, -2)});
    EXPECT_FLOAT_EQ(Io().MousePos.x, 65535.0f);
    EXPECT_FLOAT_EQ(Io().MousePos.y, 65534.0f);

    const struct
    {
        uint32_t down;
        uint32_t up;
        int editorButton; // Dear ImGui's 0 left, 1 right, 2 middle
        int inputButton;
    } buttons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, 0, MOUSE_LEFT},
                   {WM_RBUTTONDOWN, WM_RBUTTONUP, 1, MOUSE_RIGHT},
                   {WM_MBUTTONDOWN, WM_MBUTTONUP, 2, MOUSE_MIDDLE}};
    for (const auto& b : buttons)
    {
        engine.window->WindowProc({b.down, 0, 0});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Io().MouseDown[i], i == b.editorButton) << b.down << " " << i;
        engine.app->inputManager->Update();
        EXPECT_EQ(engine.app->inputManager->mouseButtons[b.inputButton], KEY_PRESSED);
        engine.window->WindowProc({b.up, 0, 0});
        EXPECT_FALSE(Io().MouseDown[b.editorButton]);
        engine.app->inputManager->Update();
    }
}

TEST_F(WindowTest, TwoWheelNotchesInOneMessageGiveOnePress)
{
    const auto Wheel = [](int delta) {
        return WinMessage{WM_MOUSEWHEEL,
                          static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16, 0};
    };
    engine.window->WindowProc(Wheel(240));
    EXPECT_FLOAT_EQ(Io().MouseWheel, 240.0f);
    engine.app->inputManager->Update();
    EXPECT_EQ(engine.app->inputManager->mouseButtons[3], KEY_PRESSED);
    engine.window->WindowProc(Wheel(-240));
    EXPECT_FLOAT_EQ(Io().MouseWheel, -240.0f);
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
    const ImVector<ImWchar>& queue = Io().InputQueueCharacters;
    ASSERT_EQ(queue.Size, 2);
    EXPECT_EQ(queue[0], ImWchar('a'));
    EXPECT_EQ(queue[1], ImWchar(0x263A));
}

// No Dear ImGui frame ever reads the queue: every update empties it, so a long session of
// typing never grows it beyond one frame's characters.
TEST_F(WindowTest, TypedCharactersAreEmptiedEveryFrame)
{
    for (int frame = 0; frame < 500; ++frame)
    {
        for (int i = 0; i < 20; ++i) engine.pump.Post(WM_CHAR, static_cast<uint64_t>('a' + i));
        engine.app->PumpMessages();
        EXPECT_EQ(Io().InputQueueCharacters.Size, 20) << frame;
        engine.app->Present();
        EXPECT_EQ(Io().InputQueueCharacters.Size, 0) << frame;
    }
    EXPECT_LE(Io().InputQueueCharacters.Capacity, 64);
}

// While an editor window holds the focus the game would stay up; no window is ever shown,
// so losing the focus always suspends.
TEST_F(WindowTest, LosingTheFocusSuspends)
{
    engine.window->WindowProc({WM_KILLFOCUS, 0, 0});
    EXPECT_TRUE(engine.app->suspended);
    engine.window->WindowProc({WM_SETFOCUS, 0, 0});
    EXPECT_FALSE(engine.app->suspended);
}

// Without the Application's listeners the window procedure feeds the input manager and
// nothing else: the editor, the menus and the main loop hear only what they registered for.
TEST_F(WindowTest, AWindowWithoutListenersFeedsInputAlone)
{
    Window bare(nullptr);
    bare.WindowProc({WM_KEYDOWN, 'W', 0});
    bare.WindowProc({WM_MOUSEMOVE, 0, PackMousePosition(30, 20)});
    bare.WindowProc({WM_LBUTTONDOWN, 0, 0});
    bare.WindowProc({WM_KILLFOCUS, 0, 0});
    bare.WindowProc({WM_CLOSE, 0, 0});
    engine.app->inputManager->Update();
    EXPECT_EQ(engine.app->inputManager->keys[int('W')], KEY_PRESSED);
    EXPECT_EQ(engine.app->inputManager->mouseButtons[MOUSE_LEFT], KEY_PRESSED);
    EXPECT_EQ(engine.app->inputManager->cursorX, 30);
    EXPECT_FALSE(Io().KeysDown[int('W')]);
    EXPECT_FALSE(Io().MouseDown[0]);
    EXPECT_FALSE(engine.app->menuManager->keyDown);
    EXPECT_FALSE(engine.app->suspended);
    EXPECT_TRUE(engine.pump.queue.empty());
}
