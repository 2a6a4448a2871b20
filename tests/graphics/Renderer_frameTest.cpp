// The frame's overlay step without a GL context: the flash ramp of the output black level,
// the frame counter against the frame cap, and the cursor's placement, animation and
// visibility (menus only, never with a pad, untouched on a zero-size window).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_Font.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"

namespace
{
// Starts a headless engine, gives the renderer a frame counter object and a cursor object, then
// calls UpdateOverlay directly. Each test sets window, input, timer or run state first and reads
// the outcome from the black level, the font's text or the cursor's components. One engine lives
// through a whole test, so state carries over from one call to the next, and several tests depend
// on that.
class RendererOverlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, since the app, its managers and the window are reached through the engine
        // below.
        engine.Start();
        ObjectManager& om = *engine.app->objectManager;
        renderer().fpsObject = om.CreateObject("FPS", "", "dontsave", "", "");
        om.AddComponent(renderer().fpsObject, CT_Font, Json::Value(), Json::Value());
        renderer().cursorObject = om.CreateObject("Cursor", "", "dontsave", "", "");
        om.AddComponent(renderer().cursorObject, CT_Transform, Json::Value(), Json::Value());
        om.AddComponent(renderer().cursorObject, CT_UI, Json::Value(), Json::Value());
        // A menu level keeps the cursor visible by default, which the placement tests rely on.
        engine.app->run.levelFile = MAIN_MENU_LEVEL;
        Window& w = *engine.window;
        // The size equals the reference screen, so one pixel is one unit until a test resizes the
        // window. The client origin set below is not zero, so a mapping that forgot to subtract it
        // would fail.
        w.windowWidth = 1280;
        w.windowHeight = 720;
        w.windowX = 100;
        w.windowY = 50;
        w.windowRect = ScreenRect{0, 0, 1280, 720};
    }

    Renderer& renderer() { return *engine.app->renderer; }
    InputManager& input() { return *engine.app->inputManager; }
    GameObject& cursor() { return *engine.app->objectManager->GetObject(renderer().cursorObject); }
    Vec3 CursorAt()
    {
        return engine.app->objectManager->GetComponentOf<C_Transform>(renderer().cursorObject)->position;
    }
    C_UI& CursorUi() { return *engine.app->objectManager->GetComponentOf<C_UI>(renderer().cursorObject); }

    HeadlessEngine engine;
};
} // namespace

TEST_F(RendererOverlay, FlashJumpsToFullBlackAndReturnsLinearly)
{
    // Start 0.3 s at target 0; the time scale stretches the clock.
    renderer().flashTime = 0.0f;
    renderer().flashDuration = 0.3f;
    struct Step
    {
        float dt;
        float scale;
        float outBlack;
    };
    // Elapsed time runs 0, 0.15, 0.15, 0.2, 0.4, 1.4 s. At 0.2 of 0.3 s a third of the ramp is
    // left: 255 / 3 = 85. The third step has time scale 0 and does not advance, and past 0.3 s the
    // level stays at the target.
    const Step steps[] = {{0.0f, 1.0f, 255.0f}, {0.15f, 1.0f, 127.5f}, {0.05f, 0.0f, 127.5f},
                          {0.05f, 1.0f, 85.0f}, {0.2f, 1.0f, 0.0f},    {1.0f, 1.0f, 0.0f}};
    for (const Step& step : steps)
    {
        engine.app->frameTimer->timeScale = step.scale;
        renderer().UpdateOverlay(step.dt);
        EXPECT_NEAR(renderer().outBlack, step.outBlack, 1e-3f) << renderer().flashTime;
    }
    // Without a flash the level is the target.
    renderer().flashDuration = 0.0f;
    renderer().UpdateOverlay(0.016f);
    EXPECT_EQ(renderer().outBlack, renderer().outBlackTarget);
}

TEST_F(RendererOverlay, FrameCounterShowsOnlyWithTheCapOff)
{
    GameObject& fps = *engine.app->objectManager->GetObject(renderer().fpsObject);
    const C_Font& font = *engine.app->objectManager->GetComponentOf<C_Font>(renderer().fpsObject);
    engine.window->frameCap = true;
    renderer().UpdateOverlay(0.02f);
    EXPECT_FALSE(fps.active);
    // While hidden the counter is not written at all, so the text is still empty.
    EXPECT_EQ(font.text, "");
    engine.window->frameCap = false;
    renderer().UpdateOverlay(0.03f);
    EXPECT_TRUE(fps.active);
    // 1 / 0.03 shown with six significant digits; 1 / 0.02 below prints as a plain 50.
    EXPECT_EQ(font.text, "FPS: 33.3333");
    renderer().UpdateOverlay(0.02f);
    EXPECT_EQ(font.text, "FPS: 50");
    // Back on: hidden again, the text as it was.
    engine.window->frameCap = true;
    // This step would read 100, so the old text staying shows that nothing is written while the
    // cap is on.
    renderer().UpdateOverlay(0.01f);
    EXPECT_FALSE(fps.active);
    EXPECT_EQ(font.text, "FPS: 50");
}

TEST_F(RendererOverlay, CursorMapsTheClientAreaToTheReferenceScreen)
{
    struct Case
    {
        int screenX, screenY; // Client area at (100, 50)
        float x, y;
    };
    // Centre, top left corner and last pixel. For the last, 1379 - 100 = 1279 and 1279 - 640 =
    // 639; vertically 769 - 50 = 719 and 360 - 719 = -359, since screen y grows downward.
    const Case cases[] = {{740, 410, 0, 0}, {100, 50, -640, 360}, {1379, 769, 639, -359}};
    for (const Case& c : cases)
    {
        input().screenCursorX = c.screenX;
        input().screenCursorY = c.screenY;
        renderer().UpdateOverlay(0.016f);
        EXPECT_TRUE(cursor().active);
        EXPECT_EQ(CursorAt().x, c.x);
        EXPECT_EQ(CursorAt().y, c.y);
        EXPECT_EQ(CursorAt().z, 0.5f);
    }
    // Truncation toward zero at half size: 3 pixels right of centre is 6 reference units.
    engine.window->windowWidth = 640;
    engine.window->windowHeight = 360;
    input().screenCursorX = 100 + 320 + 3;
    // One pixel above the centre; at half size it counts double, giving y = 2.
    input().screenCursorY = 50 + 180 - 1;
    renderer().UpdateOverlay(0.016f);
    EXPECT_EQ(CursorAt().x, 6.0f);
    EXPECT_EQ(CursorAt().y, 2.0f);
}

TEST_F(RendererOverlay, CursorIsDownWhileTheLeftButtonIsPressedOrHeld)
{
    const struct
    {
        KeyState state;
        const char* animation;
    } cases[] = {{KEY_PRESSED, "Down"}, {KEY_HELD, "Down"}, {KEY_RELEASED, "Up"}, {KEY_UP, "Up"}};
    // The release frame already shows "Up", so only pressed and held count as down. The frame
    // index stays 1 in all four states.
    for (const auto& c : cases)
    {
        input().mouseButtons[MOUSE_LEFT] = c.state;
        renderer().UpdateOverlay(0.016f);
        EXPECT_EQ(CursorUi().spriteAnimation, c.animation);
        EXPECT_EQ(CursorUi().spriteFrame, 1);
    }
}

TEST_F(RendererOverlay, CursorShowsOnlyInMenusWithoutAPadOrLock)
{
    struct Case
    {
        const char* level;
        bool paused, pad, locked, shown;
    };
    // The first three rows vary level and pause: a menu, a paused level and a running one. The
    // last two repeat the menu row with just a pad or just the lock added, so each alone must hide
    // the cursor.
    const Case cases[] = {
        {"MainMenu.json", false, false, false, true},    {"Level_Rift.json", true, false, false, true},
        {"Level_Rift.json", false, false, false, false}, {"MainMenu.json", false, true, false, false},
        {"MainMenu.json", false, false, true, false},
    };
    for (const Case& c : cases)
    {
        engine.app->run.levelFile = c.level;
        engine.app->run.paused = c.paused;
        input().padConnected = c.pad;
        input().inputLocked = c.locked;
        renderer().UpdateOverlay(0.016f);
        EXPECT_EQ(cursor().active, c.shown) << c.level << c.paused << c.pad << c.locked;
    }
}

TEST_F(RendererOverlay, ZeroSizeWindowLeavesTheCursorAlone)
{
    input().screenCursorX = 740;
    input().screenCursorY = 410;
    // Gives a known starting point: cursor visible at the centre, x = 0.
    renderer().UpdateOverlay(0.016f);
    engine.window->windowWidth = 0;
    input().screenCursorX = 200;
    // With a usable window the new position would move the cursor and the pad would hide it.
    // Neither happens, so a zero width skips placement and visibility alike.
    input().padConnected = true;
    renderer().UpdateOverlay(0.016f);
    EXPECT_TRUE(cursor().active);
    EXPECT_EQ(CursorAt().x, 0.0f);
    engine.window->windowWidth = 1280;
    // Now only the height is zero, with the pad still connected, so each dimension is shown to be
    // enough by itself.
    engine.window->windowHeight = 0;
    renderer().UpdateOverlay(0.016f);
    EXPECT_TRUE(cursor().active);
}
