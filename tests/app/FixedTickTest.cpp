// The real main loop on the shipped data and a fake clock: whether a machine draws 60, 20, 5
// or 2 frames a second, the same wall time plays the same game, because the game moves in
// ticks of 1/60 s and a slow frame runs several of them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "app/Application.h"
#include "audio/AudioManager.h"
#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"
#include "weapons/C_WeaponEnergy.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
const double FRAME_RATES[] = {60.0, 20.0, 5.0, 2.0};
constexpr int64_t SECOND = FakeClock::FREQUENCY;

// What the frame rate must not change.
struct GameState
{
    Vec3 shipPosition;
    float health = 0.0f;
    float shield = 0.0f;
    float energy = 0.0f;
    float music = 0.0f;
    int task = 0;
    float taskClock = 0.0f;
};

void ExpectSameState(const GameState& a, const GameState& b)
{
    ExpectVec3Near(a.shipPosition, b.shipPosition, 1e-2f);
    EXPECT_NEAR(a.health, b.health, 1e-3f);
    EXPECT_NEAR(a.shield, b.shield, 1e-3f);
    EXPECT_NEAR(a.energy, b.energy, 1e-3f);
    EXPECT_NEAR(a.music, b.music, 1e-4f);
    EXPECT_EQ(a.task, b.task);
    EXPECT_NEAR(a.taskClock, b.taskClock, 1e-3f);
}

class FixedTick : public testing::Test
{
protected:
    void SetUp() override
    {
        scratch = MakeTempFolder("caldrune-tick-");
        Console::SetSink([](const std::string&) {});
    }
    void TearDown() override
    {
        Console::SetSink({});
        std::filesystem::remove_all(scratch);
    }

    // Starts the level, lets its first pass take the level start's input reset, then calls
    // atStart and draws frames at the rate until seconds of wall time have gone by.
    template <typename AtStart, typename Read>
    GameState Play(const char* level, double framesPerSecond, double seconds, AtStart atStart, Read read)
    {
        HeadlessEngine engine;
        engine.Start();
        Application& app = *engine.app;
        app.levelManager->assetRoot = ASSETS;
        app.levelManager->documentsFolder = scratch + "/";
        app.run.levelFile = level;
        app.StartUp();
        app.RunPass();
        atStart(engine);
        // Frames of whole counts: at 60 fps the last tick is banked a fraction of a count late.
        const int64_t frame = std::llround(static_cast<double>(SECOND) / framesPerSecond);
        const long frames = std::lround(seconds * framesPerSecond);
        for (long i = 0; i < frames; ++i)
        {
            engine.clock.counter += frame;
            app.RunPass();
        }
        GameState state;
        read(app, state);
        engine.Stop();
        return state;
    }

    // Plays the level at every frame rate and expects the same state of all; returns it.
    template <typename AtStart, typename Read>
    GameState PlayAlikeAtEveryRate(const char* level, double seconds, AtStart atStart, Read read)
    {
        const GameState reference = Play(level, 60.0, seconds, atStart, read);
        for (const double rate : FRAME_RATES)
        {
            SCOPED_TRACE(std::to_string(rate) + " frames a second");
            ExpectSameState(Play(level, rate, seconds, atStart, read), reference);
        }
        return reference;
    }

    std::string scratch;
};
} // namespace

// The menu music's fade-in (a step of volume per tick) reaches the same volume.
TEST_F(FixedTick, TheMenuMusicFadesAlikeAtEveryFrameRate)
{
    const auto read = [](Application& app, GameState& state) {
        const int music = app.objectManager->FindObjectIndex("BackgroundMusicLoop");
        state.music = app.audioManager->GetVolume(music);
    };
    const auto nothing = [](HeadlessEngine&) {};
    const GameState reference = PlayAlikeAtEveryRate("MainMenu.json", 1.0, nothing, read);
    EXPECT_GT(reference.music, 0.3f);
    EXPECT_LT(reference.music, 0.75f);
}

// A ship held at full thrust, with energy that drains per tick, a shield that recharges
// and a mission whose tasks count time: all alike after the same wall time.
TEST_F(FixedTick, TheShipAndTheMissionPlayAlikeAtEveryFrameRate)
{
    const auto atStart = [](HeadlessEngine& engine) {
        ObjectManager& om = *engine.app->objectManager;
        if (C_WeaponEnergy* energy = om.FindComponentOf<C_WeaponEnergy>(PLAYER_SHIP_OBJECT))
            energy->energyLevel = 80.0f;
        if (C_Shield* shield = om.FindComponentOf<C_Shield>(PLAYER_SHIP_OBJECT)) shield->shieldPoint = 10.0f;
        engine.pump.Key('W', true);
    };
    const auto read = [](Application& app, GameState& state) {
        ObjectManager& om = *app.objectManager;
        if (const C_Transform* ship = om.FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT))
            state.shipPosition = ship->position;
        if (const C_UnitVital* vital = om.FindComponentOf<C_UnitVital>(PLAYER_SHIP_OBJECT))
            state.health = vital->healthPoint;
        if (const C_Shield* shield = om.FindComponentOf<C_Shield>(PLAYER_SHIP_OBJECT))
            state.shield = shield->shieldPoint;
        if (const C_WeaponEnergy* energy = om.FindComponentOf<C_WeaponEnergy>(PLAYER_SHIP_OBJECT))
            state.energy = energy->energyLevel;
        state.task = app.missionManager->currentTask;
        state.taskClock = app.missionManager->bannerClock;
    };
    const GameState reference = PlayAlikeAtEveryRate("Level_MissionTest.json", 6.0, atStart, read);
    EXPECT_LT(reference.energy, 80.0f);
    EXPECT_GT(reference.shield, 10.0f);
}
