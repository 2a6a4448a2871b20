// The renderer's start-up on a real window and GL context (Xvfb, Mesa's software renderer):
// entry points loaded, a clear and a swap, and a frame that clears the screen.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "GlWindow.h"
#include "graphics/Renderer.h"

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
