// The player ship's own sounds as the game's data and generated bank make them: the flight
// test level runs headless with the real assets and an offline mixer, the music turned
// all the way down (as a player may do in the menu), and the ship idles, thrusts, boosts and
// turns about while each frame's sound is rendered. Every one of them must be heard, as
// effects, whatever the music volume.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "level/LevelManager.h"
#include "physics/CollisionManager.h"
#include "platform/PlatformTypes.h"
#include "ship/C_Character.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
constexpr float FRAME = 1.0f / 60.0f;
constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 720;
constexpr int ARRIVAL_FRAME_LIMIT = 60 * 30;
// Quieter than any of the ship's sounds, louder than rounding noise.
constexpr double HEARD_RMS = 1e-3;

class ShipSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        engine.Start();
        window = engine.window.get();
        window->screenWidthOverride = SCREEN_W;
        window->screenHeightOverride = SCREEN_H;
        levels = engine.app->levelManager.get();
        objects = engine.app->objectManager.get();
        input = engine.app->inputManager.get();
        levels->assetRoot = ASSETS;
        scratch = MakeTempFolder("caldrune-shipsound-");
        levels->documentsFolder = scratch + "/Documents/Caldrune/";
        levels->LoadConfig();
        levels->LoadAnimationList();
        // The same banks, mixed only when the test asks.
        engine.app->audioManager = std::make_unique<AudioManager>(AudioOutput::Offline);
        audio = engine.app->audioManager.get();
        audio->ChangeMusicVolume(-1.0f);
        engine.app->run.levelFile = "Level_FlightTest.json";
        engine.app->LoadLevel();
        engine.app->StartLevel();
        input->screenCursorX = SCREEN_W / 2;
        input->screenCursorY = SCREEN_H / 2;
    }

    void TearDown() override
    {
        engine.Stop();
        std::filesystem::remove_all(scratch);
        Console::SetSink({});
    }

    C_Character* Ship() { return objects->FindComponentOf<C_Character>("Character"); }

    // One game frame as the loop runs it, the listener on the ship as the main camera puts
    // it, then that frame's sound.
    void Frame()
    {
        engine.app->collisionManager->Update();
        objects->Update(FRAME);
        if (const C_Transform* ship = objects->FindComponentOf<C_Transform>("Character"))
            audio->SetListener(ship->position, ship->axisZ, ship->axisY);
        audio->Update(FRAME);
        const int frames = audio->System().GetSampleRate() / 60;
        std::vector<float> block(static_cast<size_t>(frames) * 2);
        audio->System().RenderOffline(block.data(), frames);
        heard.insert(heard.end(), block.begin(), block.end());
    }

    // RMS of both channels over the frames that a run of game frames rendered.
    double Run(int gameFrames, const std::vector<int>& held)
    {
        const size_t from = heard.size();
        for (int i = 0; i < gameFrames; ++i)
        {
            for (const int key : held) input->keys[key] = i == 0 ? KEY_PRESSED : KEY_HELD;
            Frame();
        }
        for (const int key : held) input->keys[key] = KEY_UP;
        double sum = 0.0;
        for (size_t i = from; i < heard.size(); ++i) sum += double(heard[i]) * heard[i];
        return heard.size() > from ? std::sqrt(sum / double(heard.size() - from)) : 0.0;
    }

    bool Plays(const char* object) const { return audio->IsPlaying(objects->FindObjectIndex(object)); }

    HeadlessEngine engine;
    Window* window = nullptr;
    LevelManager* levels = nullptr;
    ObjectManager* objects = nullptr;
    InputManager* input = nullptr;
    AudioManager* audio = nullptr;
    std::string scratch;
    std::vector<float> heard; // Interleaved stereo of every rendered frame
};
} // namespace

TEST_F(ShipSoundTest, IdleThrustBoostAndUTurnAreHeardWithTheMusicOff)
{
    C_Character* ship = Ship();
    ASSERT_NE(ship, nullptr);
    for (int i = 0; i < ARRIVAL_FRAME_LIMIT && !(ship->controlEnabled && ship->arrivalDone); ++i) Frame();
    ASSERT_TRUE(ship->controlEnabled && ship->arrivalDone) << "the arrival never ended";
    ASSERT_EQ(audio->musicVolume, 0.0f);

    const double idle = Run(60, {});
    EXPECT_GT(idle, HEARD_RMS) << "idling";
    EXPECT_TRUE(Plays("IdleEngine"));

    const double thrust = Run(60, {'W'});
    EXPECT_GT(thrust, HEARD_RMS) << "W held";
    EXPECT_TRUE(Plays("CharacterEngineLoop"));

    const double boost = Run(20, {'W', VK_SPACE}); // "Boost" lasts 0.7 s
    EXPECT_GT(boost, HEARD_RMS) << "Space and W held";
    EXPECT_TRUE(Plays("Character"));

    Run(120, {}); // The boost's tail and the engine fade; the idle engine comes back
    const double uTurn = Run(50, {'R'});
    EXPECT_GT(uTurn, HEARD_RMS) << "R, the U-turn";
    EXPECT_TRUE(Plays("IdleEngine"));

    // Each is an effect: none of them sits in the music set the music volume governs.
    for (const char* name : {"Character", "IdleEngine", "CharacterEngineLoop"})
        EXPECT_TRUE(audio->SfxKeys().count(objects->FindObjectIndex(name))) << name;
}
