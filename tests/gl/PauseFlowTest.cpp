// The resume sequence on a real window (Xvfb): the cursor lands on the centre of the screen
// wherever the window's frame puts its client area.
#include <gtest/gtest.h>

#include "GlWindow.h"
#include "TestSupport.h"
#include "core/InputManager.h"
#include "game/PauseFlow.h"
#include "platform/PlatformTypes.h"

namespace
{
void PressEscape(InputManager& input, PauseFlow& flow)
{
    input.OnKeyDown(VK_ESCAPE);
    flow.HandleGlobalInput();
    input.OnKeyUp(VK_ESCAPE);
    flow.HandleGlobalInput();
}
} // namespace

TEST(PauseFlow, ResumeWarpsTheCursorToTheScreenCentreBesideAFrame)
{
    HeadlessEngine engine;
    engine.StartApplication();
    engine.app->run.levelFile = "Level_Test.json";
    GlWindow gl(320, 180);
    ASSERT_TRUE(gl.Open());
    gl.native.Place(40, 30, 320, 180, false);
    // A frame puts the outer corner above and left of the client area.
    gl.window.windowX = 40 - 6;
    gl.window.windowY = 30 - 28;
    InputManager input(nullptr, &gl.native);

    PressEscape(input, *engine.app->pauseFlow);
    ASSERT_TRUE(engine.app->run.paused);
    PressEscape(input, *engine.app->pauseFlow);
    ASSERT_FALSE(engine.app->run.paused);

    int screenW = 0, screenH = 0;
    gl.window.ScreenSize(screenW, screenH);
    int x = -1, y = -1;
    gl.native.GetCursorScreenPosition(x, y);
    EXPECT_EQ(x, screenW / 2);
    EXPECT_EQ(y, screenH / 2);
}
