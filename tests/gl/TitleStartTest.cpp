// The title's first half second, as the game starts it (the main menu loaded and started, the
// main loop's pass at 60 a second): no particle is anywhere near its full size, and the
// picture has no pale block over it, and the level's fade from black starts over the whole
// window. Then the key that opens the main menu: while the camera swings to the menu's view,
// the ship keeps its colour. Started as the game starts, through a splash no key cuts short,
// the title behind the menu is the game's own: the splash's last logo is gone.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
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
#include "game/MenuManager.h"
#include "graphics/C_Particle.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;
constexpr double PASS_SECONDS = 16667e-6;
constexpr int FRAMES = 30;             // Half a second: a burst of the boost would have grown by now
constexpr float LARGEST_SPARK = 60.0f; // World units; the ship is about 200 across, the boost burst ends at 1000
constexpr double PALE_SHARE = 0.02;    // Of the window
constexpr int SWING_FRAMES = 10;       // The camera's first and fastest steps towards the menu's view

// Whether a pixel is red to orange: the ship's own colour taken down by a darker share.
bool Reddish(const unsigned char* rgb) { return rgb[0] > 150 && rgb[1] * 2 < rgb[0] && rgb[2] * 3 < rgb[0]; }

// The window's pixels after one more pass of the main loop.
std::vector<unsigned char> PassAndRead(HeadlessEngine& engine)
{
    engine.clock.Advance(PASS_SECONDS);
    engine.app->RunPass();
    return ReadWindowRgb(WIDTH, HEIGHT);
}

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

    std::vector<unsigned char> Pass() { return PassAndRead(engine); }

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
    for (int frame = 1; frame <= FRAMES; ++frame)
    {
        const std::vector<unsigned char> rgb = Pass();
        EXPECT_LT(LargestParticle(), LARGEST_SPARK) << "frame " << frame;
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

// The camera's swing would smear the ship through the frame's motion blur: a share of a
// pixel's taps on the ship and the rest on black reads red through the colour levels, where the
// whole ship reads yellow. Only the ship draws: the backdrop and the engine's flames, both
// red to orange, are hidden.
TEST_F(TitleStart, TheShipKeepsItsColourWhileTheCameraSwingsToTheMenu)
{
    ObjectManager& om = *engine.app->objectManager;
    for (const char* name : {"MenuBackdrop1", "MenuBackdrop2", "MenuBackdrop3", "MenuBackdrop4",
                             "Character_Model_Thruster", "Character_Model_Thruster_S1", "Character_Model_Thruster_S2",
                             "Character_Model_Strafe_1", "Character_Model_Strafe_2", "Character_EmitterBrake"})
    {
        GameObject* object = om.FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        object->active = false;
    }
    for (int frame = 0; frame < FRAMES; ++frame) Pass();
    // A key as the window procedure reports it to the title.
    engine.app->menuManager->keyDown = true;
    for (int frame = 1; frame <= SWING_FRAMES; ++frame)
    {
        const std::vector<unsigned char> rgb = Pass();
        int yellow = 0, red = 0;
        for (int p = 0; p < WIDTH * HEIGHT; ++p)
        {
            const unsigned char* pixel = &rgb[p * 3];
            red += Reddish(pixel) ? 1 : 0;
            yellow += pixel[0] > 150 && pixel[1] > 150 && pixel[2] < 90 ? 1 : 0;
        }
        ASSERT_GT(yellow, 0) << "no ship in view at frame " << frame;
        EXPECT_LT(red * 10, yellow) << "frame " << frame << ": " << red << " red pixels, " << yellow << " yellow";
    }
}

TEST(TitleStartUp, AnUnskippedSplashLeavesNothingOverTheGame)
{
    Console::SetSink([](const std::string&) {});
    GlWindow gl{WIDTH, HEIGHT};
    ASSERT_TRUE(gl.Open());
    HeadlessEngine engine;
    // The splash's loop rests between its frames and uploads while it waits for the clock.
    engine.clock.sleepAdvances = true;
    engine.clock.SetAutoAdvance(1e-4);
    engine.StartApplication();
    Application& app = *engine.app;
    app.levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    app.levelManager->documentsFolder = "/tmp/caldrune-titlestart-nosave/";
    app.StartUp();
    ASSERT_TRUE(app.renderer->IsInitialized());
    for (int frame = 0; frame < FRAMES; ++frame) PassAndRead(engine); // The first fade-in is over
    const std::vector<unsigned char> shown = PassAndRead(engine);
    GameObject* splash = app.objectManager->FindObject("SplashScreen_Background");
    ASSERT_NE(splash, nullptr);
    splash->active = false;
    const std::vector<unsigned char> without = PassAndRead(engine);
    int changed = 0;
    for (int p = 0; p < WIDTH * HEIGHT; ++p)
    {
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference += std::abs(int(shown[p * 3 + c]) - int(without[p * 3 + c]));
        changed += difference > 60 ? 1 : 0;
    }
    EXPECT_LE(changed, PALE_SHARE * WIDTH * HEIGHT) << "the splash's logo draws over the title";
    app.Shutdown();
    Console::SetSink({});
}
