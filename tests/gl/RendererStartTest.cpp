// The renderer's start-up on a real window and GL context (Xvfb, Mesa's software renderer):
// entry points loaded, a clear and a swap, and a frame that clears the screen; entry points
// that cannot load end the game with one line.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

TEST(RendererStart, LoadsEntryPointsClearsAndSwaps)
{
    GlWindow gl(320, 180);
    ASSERT_TRUE(gl.Open());
    Renderer renderer;
    renderer.InitGraphics();
    ASSERT_TRUE(renderer.IsInitialized());
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_TRUE(GLEW_VERSION_2_0);

    // Something else on screen, then a frame: the frame clears it to black.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    renderer.RenderFrame(1.0f / 60.0f);
    glReadBuffer(GL_FRONT);
    unsigned char pixel[4] = {255, 255, 255, 255};
    glReadPixels(160, 90, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    renderer.ReleaseGraphics();
}

TEST(RendererStart, WithoutAContextDoesNothing)
{
    Renderer renderer;
    renderer.InitGraphics();
    EXPECT_FALSE(renderer.IsInitialized());
    renderer.RenderFrame(1.0f / 60.0f);
}

TEST(RendererStart, EntryPointsThatCannotLoadEndTheGameWithOneLine)
{
    HeadlessEngine engine;
    engine.StartApplication();
    engine.app->levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    std::vector<std::string> lines;
    Console::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    GlWindow gl(64, 36);
    ASSERT_TRUE(gl.Open());
    Renderer& renderer = *engine.app->renderer;
    renderer.loadEntryPoints = [] { return unsigned(GLEW_ERROR_NO_GL_VERSION); };
    engine.app->StartUp();
    EXPECT_FALSE(renderer.IsInitialized());
    EXPECT_FALSE(engine.app->RunPass());
    Console::SetSink({});
    const auto failed = [](const std::string& line) {
        return line.rfind("Renderer : cannot load the OpenGL entry points (", 0) == 0;
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), failed), 1);
}
