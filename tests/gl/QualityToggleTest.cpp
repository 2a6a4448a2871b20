// The options' Quality button on the main menu, pressed again and again: every change gives
// back what the previous quality made. Counted exactly as the GL names alive in the context
// (textures, framebuffers, renderbuffers, buffers, programs) and the renderer's records, after
// a frame at each quality; LOW's targets are the smaller ones (three quarters a side).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>

#include "GameOnWindow.h"
#include "GlWindow.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/LevelNames.h"
#include "graphics/Renderer.h"

namespace
{
constexpr int WIDTH = 192;
constexpr int HEIGHT = 108;
constexpr double PASS_SECONDS = 16667e-6;
constexpr GLuint NAME_SCAN = 1u << 16; // Far above any name the menu's context hands out
constexpr int CYCLES = 3;              // HIGH -> LOW -> MED -> HIGH, three times
constexpr int QUALITIES = 3;

struct LiveCounts
{
    int textures = 0, framebuffers = 0, renderbuffers = 0, buffers = 0, programs = 0;
    int records = 0; // The renderer's texture, model and font records
};

LiveCounts Count(Renderer& renderer)
{
    LiveCounts live;
    for (GLuint name = 1; name < NAME_SCAN; ++name)
    {
        live.textures += glIsTexture(name) ? 1 : 0;
        live.framebuffers += glIsFramebuffer(name) ? 1 : 0;
        live.renderbuffers += glIsRenderbuffer(name) ? 1 : 0;
        live.buffers += glIsBuffer(name) ? 1 : 0;
        live.programs += glIsProgram(name) ? 1 : 0;
    }
    live.records = renderer.TextureCount() + renderer.ModelCount() + renderer.FontCount();
    return live;
}

GLint TextureWidth(GLuint texture)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

class QualityToggle : public testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(StartLevelOnWindow(engine, MAIN_MENU_LEVEL, "/tmp/caldrune-qualitytoggle-nosave/"));
        Frame();
    }
    void TearDown() override
    {
        if (engine.app && engine.app->renderer->IsInitialized()) engine.app->Shutdown();
        Console::SetSink({});
    }

    void Frame()
    {
        engine.clock.Advance(PASS_SECONDS);
        engine.app->RunPass();
        glFinish();
    }

    void Toggle()
    {
        ASSERT_TRUE(engine.app->actions.Invoke("ToggleQuality"));
        Frame();
    }

    GlWindow gl{WIDTH, HEIGHT};
    HeadlessEngine engine;
};
} // namespace

TEST_F(QualityToggle, EveryChangeGivesBackWhatThePreviousMade)
{
    Renderer& renderer = *engine.app->renderer;
    // One full cycle first: whatever a quality makes once (its caption's text) is made.
    for (int q = 0; q < QUALITIES; ++q) Toggle();
    ASSERT_EQ(gl.window.quality, QUALITY_HIGH);
    const GBuffer& targets = renderer.gbuffer;
    const int highWidth = targets.width, highHeight = targets.height;
    const LiveCounts start = Count(renderer);
    EXPECT_GT(start.textures, 12) << "the G-buffer's targets are not counted";
    for (int cycle = 0; cycle < CYCLES; ++cycle)
    {
        for (int q = 0; q < QUALITIES; ++q)
        {
            Toggle();
            if (gl.window.quality == QUALITY_LOW)
            {
                EXPECT_EQ(targets.width, static_cast<int>(highWidth * 0.75));
                EXPECT_EQ(targets.height, static_cast<int>(highHeight * 0.75));
                EXPECT_EQ(TextureWidth(targets.Texture(GBUFFER_DIFFUSE)), targets.width);
            }
            const LiveCounts now = Count(renderer);
            const std::string at = "cycle " + std::to_string(cycle) + ", quality " + std::to_string(gl.window.quality);
            EXPECT_EQ(now.textures, start.textures) << at;
            EXPECT_EQ(now.framebuffers, start.framebuffers) << at;
            EXPECT_EQ(now.renderbuffers, start.renderbuffers) << at;
            EXPECT_EQ(now.buffers, start.buffers) << at;
            EXPECT_EQ(now.programs, start.programs) << at;
            EXPECT_EQ(now.records, start.records) << at;
        }
    }
}
