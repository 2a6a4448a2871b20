// The title's first half second, as the game starts it (the main menu loaded and started, the
// main loop's pass at 60 a second): no particle is anywhere near its full size, and the
// picture has no pale block over it, and the level's fade from black starts over the whole
// window.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameOnWindow.h"
#include "GlWindow.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/LevelNames.h"
#include "core/ObjectManager.h"
#include "graphics/C_Particle.h"
#include "graphics/Renderer.h"

namespace
{
constexpr int WIDTH = 192;
constexpr int HEIGHT = 108;
constexpr double PASS_SECONDS = 16667e-6;
constexpr int FRAMES = 30;             // Half a second: a burst of the boost would have grown by now
constexpr float LARGEST_SPARK = 60.0f; // World units; the ship is about 200 across, the boost burst ends at 1000
constexpr double PALE_SHARE = 0.02;    // Of the window

// Whether a pixel is whitish: every channel bright.
bool Pale(const unsigned char* rgb) { return std::min({rgb[0], rgb[1], rgb[2]}) > 150; }

class TitleStart : public testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        GameSrand(1);
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(StartLevelOnWindow(engine, MAIN_MENU_LEVEL, "/tmp/caldrune-titlestart-nosave/"));
    }
    void TearDown() override
    {
        if (engine.app && engine.app->renderer->IsInitialized()) engine.app->Shutdown();
        Console::SetSink({});
    }

    // The largest scale of any live particle of the level's emitters.
    float LargestParticle()
    {
        ObjectManager& om = *engine.app->objectManager;
        float largest = 0.0f;
        om.ForEachActive<C_Particle>([&](C_Particle& emitter) {
            const C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(emitter.childObject);
            for (size_t i = 0; records && i < records->instances.size(); ++i)
            {
                const InstanceTransform& record = records->instances[i];
                if (record.active) largest = std::max({largest, record.scale.x, record.scale.y, record.scale.z});
            }
        });
        return largest;
    }

    GlWindow gl{WIDTH, HEIGHT};
    HeadlessEngine engine;
};
} // namespace

TEST_F(TitleStart, NoParticleAtFullSizeNoPaleBlockAndAWholeFade)
{
    std::vector<unsigned char> rgb(WIDTH * HEIGHT * 3);
    for (int frame = 1; frame <= FRAMES; ++frame)
    {
        engine.clock.Advance(PASS_SECONDS);
        engine.app->RunPass();
        EXPECT_LT(LargestParticle(), LARGEST_SPARK) << "frame " << frame;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int pale = 0;
        for (int p = 0; p < WIDTH * HEIGHT; ++p) pale += Pale(&rgb[p * 3]) ? 1 : 0;
        EXPECT_LE(pale, PALE_SHARE * WIDTH * HEIGHT) << "frame " << frame;
        if (frame > 1) continue;
        // The fade starts black over the whole window, the cursor alone above it: the
        // overlay is level with the picture beneath, which no longer lets half of it through.
        int lit = 0;
        for (int p = 0; p < WIDTH * HEIGHT; ++p) lit += std::max({rgb[p * 3], rgb[p * 3 + 1], rgb[p * 3 + 2]}) > 24;
        EXPECT_LE(lit, PALE_SHARE * WIDTH * HEIGHT);
    }
}
