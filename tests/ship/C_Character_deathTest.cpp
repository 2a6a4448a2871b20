// The ship's two endings on a fake clock: the death sequence after a lost mission and the
// fly-out after a won one or a launch from the menu. The fixture levels under
// tests/fixtures/death carry the ship with its burst, the "Boundary", and (but for
// "Level_Death.json") "CharacterExplode"; "Level_Tutorial.json" and "MainMenu.json" hang
// for 1 s before the fly-away. Frames are 1/64 s, so every phase ends on an exact frame.
#include "ShipFixture.h"
#include "app/Application.h"
#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Destroy.h"
#include "editor/EditorGui.h"
#include "game/MissionManager.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "physics/C_Collider.h"
#include "ship/C_CameraFollow.h"

namespace
{
constexpr float FRAME = 1.0f / 64.0f;
constexpr int FRAMES_PER_SECOND = 64;

// Frames of a death from the ship going inactive: the fade's 2 s; the explosion's first
// frame is also the first of the 8 s pull-away, whose last frame is also the first of the
// 2 s wait before the reload.
constexpr int EXPLOSION_FRAME = 2 * FRAMES_PER_SECOND;
constexpr int RELOAD_FRAME = EXPLOSION_FRAME + 8 * FRAMES_PER_SECOND + 2 * FRAMES_PER_SECOND - 2;
// Frames of a fly-out: 1 s of leaving; the fly-away's white-out starts after 4 s and the
// switch comes once it is past 1 s.
constexpr int LEAVING_FRAMES = FRAMES_PER_SECOND;
constexpr int CUT_FRAME = LEAVING_FRAMES + 2 * FRAMES_PER_SECOND;
constexpr int SWITCH_FRAME = LEAVING_FRAMES + 4 * FRAMES_PER_SECOND + 1 + FRAMES_PER_SECOND;

// When the steps of one death happened, in frames from the ship going inactive (0 = never).
struct DeathTimeline
{
    int explosion = 0;
    int burst = 0;
    int whiteOpaque = 0;
    int reload = 0;
};

class C_Character_deathTest : public ShipFixture
{
protected:
    void SetUp() override
    {
        ShipFixture::SetUp();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/death/";
        audio = engine.app->audioManager.get();
        audio->ReloadBanks();
        missions = engine.app->missionManager.get();
        engine.app->run.requestedState = APP_RUNNING;
    }

    // The level started and its arrival flown until the player has control.
    void StartPlaying(const std::string& level)
    {
        LoadAndStart(level);
        for (int frame = 0; frame < 10 * FRAMES_PER_SECOND && !Ship().controlEnabled; ++frame) Ship().Update(FRAME);
        ASSERT_TRUE(Ship().controlEnabled);
    }

    // The level cleared and loaded again, as the reload does.
    void Reload(const std::string& level)
    {
        engine.app->ClearLevel();
        engine.app->run.requestedState = APP_RUNNING;
        LoadAndStart(level);
    }

    bool ReloadRequested() const { return engine.app->run.requestedState == APP_FADE_RELOAD; }

    bool BurstShown() { return Active(Index("Death_Burst")); }

    // A long effect sound under a voice key of its own.
    int StartBystander()
    {
        const int key = audio->TakeVoiceKey();
        audio->PlaySfxAt("Hold", key, Vec3());
        audio->Update(FRAME);
        return key;
    }

    bool Sounding(int key) const
    {
        const PlaybackState state = audio->GetPlaybackState(key);
        return state == PlaybackState::Playing || state == PlaybackState::Starting;
    }

    DeathTimeline RunDeath()
    {
        DeathTimeline t;
        const int white = Ship().whiteScreenObject;
        for (int frame = 1; frame <= RELOAD_FRAME + FRAMES_PER_SECOND && !t.reload; ++frame)
        {
            Ship().UpdateAlways(FRAME);
            if (!t.explosion && Ship().endings.deathExploding) t.explosion = frame;
            if (!t.burst && BurstShown()) t.burst = frame;
            if (!t.whiteOpaque && Active(white) && Get<C_UI>(white)->alpha >= 1.0f) t.whiteOpaque = frame;
            if (ReloadRequested()) t.reload = frame;
        }
        return t;
    }

    void ExpectFullTimeline(const DeathTimeline& t)
    {
        EXPECT_EQ(t.explosion, EXPLOSION_FRAME);
        EXPECT_EQ(t.burst, EXPLOSION_FRAME);
        EXPECT_EQ(t.whiteOpaque, EXPLOSION_FRAME + 9 * FRAMES_PER_SECOND - 1);
        EXPECT_EQ(t.reload, RELOAD_FRAME);
    }

    AudioManager* audio = nullptr;
    MissionManager* missions = nullptr;
};
} // namespace

// [SECTION] Death

TEST_F(C_Character_deathTest, FailingTheMissionStopsTheShipOnceAndStartsItsDeath)
{
    StartPlaying("Level_Tutorial.json");
    C_Character& ship = Ship();
    missions->FailMission();
    EXPECT_FALSE(Active(ship.owner));
    EXPECT_TRUE(ship.missionOver);
    EXPECT_FALSE(ship.missionWon);
    EXPECT_FALSE(ship.controlEnabled);
    EXPECT_TRUE(ship.endings.deathFading);
    EXPECT_TRUE(input->inputLocked);
    EXPECT_FALSE(Active(Index("Boundary")));
    EXPECT_FALSE(Active(ship.healthBarObject));
    EXPECT_FLOAT_EQ(Get<C_MeshAlpha>(ship.shieldObject)->alpha, 0.0f);
    for (const int copy : ship.shieldCopies) EXPECT_FLOAT_EQ(Get<C_MeshAlpha>(copy)->alpha, 0.0f);
    for (const char* flame : {"Character_Model_Thruster", "Character_Model_Thruster_S1", "Character_Model_Thruster_S2"})
        EXPECT_FALSE(Get<C_Particle>(Index(flame))->bSpawning) << flame;

    // Later failures and a win change nothing: the ship's death is not restarted.
    for (int frame = 0; frame < 10; ++frame) ship.UpdateAlways(FRAME);
    const float fade = ship.endings.deathFadeTime;
    missions->FailMission();
    missions->WinMission();
    EXPECT_FLOAT_EQ(ship.endings.deathFadeTime, fade);
    EXPECT_FALSE(ship.missionWon);
    EXPECT_FALSE(ship.endings.flyOutRequested);
}

// The hull at zero fails the mission, which sends the ship into its death once.
TEST_F(C_Character_deathTest, ALethalHitEndsTheRunInTheDeathSequence)
{
    StartPlaying("Level_Tutorial.json");
    C_UnitVital* vital = Get<C_UnitVital>(Ship().owner);
    vital->TakeDirectDamage(1000.0f);
    EXPECT_FALSE(Active(Ship().owner));
    EXPECT_TRUE(Ship().missionOver);
    EXPECT_TRUE(Ship().endings.deathFading);
    for (int frame = 0; frame < FRAMES_PER_SECOND; ++frame) Ship().UpdateAlways(FRAME);
    vital->TakeDirectDamage(1000.0f);
    EXPECT_FLOAT_EQ(Ship().endings.deathFadeTime, 1.0f);
    const DeathTimeline rest = RunDeath();
    EXPECT_EQ(rest.explosion, EXPLOSION_FRAME - FRAMES_PER_SECOND);
    EXPECT_EQ(rest.reload, RELOAD_FRAME - FRAMES_PER_SECOND);
}

TEST_F(C_Character_deathTest, TheDeathRunsItsTimelineFromTheShipGoingInactive)
{
    StartPlaying("Level_Tutorial.json");
    C_Character& ship = Ship();
    const int bystander = StartBystander();
    C_CameraFollow* follow = Get<C_CameraFollow>(ship.cameraObject);
    const Vec3 start = follow->positionOffset1;
    missions->FailMission();

    int frame = 0;
    const auto RunTo = [&](int last) {
        for (; frame < last; ++frame) ship.UpdateAlways(FRAME);
    };
    RunTo(FRAMES_PER_SECOND / 2);
    EXPECT_FLOAT_EQ(Get<C_UI>(ship.crosshairObject)->alpha, 0.75f);
    EXPECT_FLOAT_EQ(Get<C_MeshAlpha>(ship.healthBarObject)->alpha, 0.75f);
    EXPECT_FLOAT_EQ(Get<C_MeshAlpha>(ship.navRingObject)->alpha, 0.75f);
    RunTo(FRAMES_PER_SECOND);
    EXPECT_FLOAT_EQ(Get<C_MeshAlpha>(ship.weaponLabelObject)->alpha, 0.0f);
    EXPECT_FALSE(ship.endings.deathExploding);
    EXPECT_TRUE(Sounding(bystander));

    // The explosion silences the effects and sounds "CharacterExplosion", even with the
    // ship gone.
    RunTo(EXPLOSION_FRAME);
    EXPECT_TRUE(ship.endings.deathExploding);
    EXPECT_FALSE(ship.endings.deathFading);
    EXPECT_TRUE(BurstShown());
    EXPECT_FALSE(Sounding(bystander));
    const C_Sound* explosion = Get<C_Sound>(Index("CharacterExplode"));
    EXPECT_EQ(explosion->audioName, "CharacterExplosion");
    EXPECT_TRUE(explosion->play);
    EXPECT_FALSE(explosion->playedOnce);
    EXPECT_TRUE(explosion->forceOnce);

    // Half-way through the pull-away's ease, a quarter of the way there; the sound stays
    // until the pull-away's last second.
    RunTo(EXPLOSION_FRAME - 1 + static_cast<int>(7.9f / 2.0f * FRAMES_PER_SECOND));
    const float half = 7.9f / 2.0f;
    const float quarter = EaseValue(EaseType::QuadIn, 0.0f, 1.0f, ship.clocks.sequenceTime, 7.9f);
    EXPECT_NEAR(ship.clocks.sequenceTime, half, FRAME);
    EXPECT_NEAR(follow->currentPositionOffset.y, start.y + quarter * 350000.0f, 1.0f);
    EXPECT_NEAR(follow->currentPositionOffset.x, start.x + quarter * 70000.0f, 1.0f);
    const int late = StartBystander();
    RunTo(EXPLOSION_FRAME - 1 + 7 * FRAMES_PER_SECOND);
    EXPECT_TRUE(Sounding(late));
    RunTo(EXPLOSION_FRAME + 7 * FRAMES_PER_SECOND + 1);
    EXPECT_FALSE(Sounding(late));
    EXPECT_FALSE(ReloadRequested());
}

TEST_F(C_Character_deathTest, DeathStepsLandOnTheirFrames)
{
    StartPlaying("Level_Tutorial.json");
    missions->FailMission();
    ExpectFullTimeline(RunDeath());
}

TEST_F(C_Character_deathTest, NothingAdvancesWhileTheGameIsPaused)
{
    StartPlaying("Level_Tutorial.json");
    C_Character& ship = Ship();
    missions->FailMission();
    for (int frame = 0; frame < FRAMES_PER_SECOND / 2; ++frame) ship.UpdateAlways(FRAME);
    engine.app->run.paused = true;
    for (int frame = 0; frame < 20 * FRAMES_PER_SECOND; ++frame) ship.UpdateAlways(FRAME);
    EXPECT_FLOAT_EQ(Get<C_UI>(ship.crosshairObject)->alpha, 0.75f);
    EXPECT_FALSE(ship.endings.deathExploding);
    EXPECT_FALSE(ReloadRequested());
    engine.app->run.paused = false;
    const DeathTimeline rest = RunDeath();
    EXPECT_EQ(rest.explosion, EXPLOSION_FRAME - FRAMES_PER_SECOND / 2);
    EXPECT_EQ(rest.reload, RELOAD_FRAME - FRAMES_PER_SECOND / 2);
}

// The wreck is inactive, so its Update no longer runs: the lost banner steps with the death.
TEST_F(C_Character_deathTest, TheLostBannerRunsWithTheDeath)
{
    StartPlaying("Level_Tutorial.json");
    C_Character& ship = Ship();
    missions->FailMission();
    engine.app->frameTimer->frameSeconds = FRAME; // The banner runs on the frame time
    const Vec3 open = ship.banner.bannerScale;
    for (int frame = 0; frame < FRAMES_PER_SECOND; ++frame) ship.UpdateAlways(FRAME);
    EXPECT_EQ(Get<C_Transform>(ship.victoryBannerObject)->scale, open);
    EXPECT_EQ(Get<C_UI>(ship.victoryBannerObject)->color, Vec3(0.6f, 0.0f, 0.0f));
    EXPECT_TRUE(ship.banner.runningLightsMoving);
    // Paused, the banner holds with the rest of the death.
    engine.app->run.paused = true;
    const float clock = ship.banner.runningLightsTime;
    ship.UpdateAlways(FRAME);
    EXPECT_FLOAT_EQ(ship.banner.runningLightsTime, clock);
}

TEST_F(C_Character_deathTest, AnActiveShipDoesNotRunTheDeath)
{
    StartPlaying("Level_Tutorial.json");
    C_Character& ship = Ship();
    ship.StartDeathSequence();
    for (int frame = 0; frame < RELOAD_FRAME; ++frame) ship.UpdateAlways(FRAME);
    EXPECT_FLOAT_EQ(ship.endings.deathFadeTime, 0.0f);
    EXPECT_FALSE(ReloadRequested());
}

TEST_F(C_Character_deathTest, WithoutTheExplosionObjectTheDeathIsSilentButComplete)
{
    StartPlaying("Level_Death.json");
    missions->FailMission();
    ExpectFullTimeline(RunDeath());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Character : object \"CharacterExplode\" not found"), 1);
}

// Both endings hide the level boundary; without one each names it once and still ends.
TEST_F(C_Character_deathTest, WithoutTheBoundaryEachEndingNamesItOnceAndEnds)
{
    const std::string line = "Character : object \"Boundary\" not found";
    StartPlaying("Level_Tutorial.json");
    Object(Index("Boundary")).name = "Elsewhere";
    missions->FailMission();
    ExpectFullTimeline(RunDeath());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);

    lines.clear();
    engine.app->ClearLevel();
    engine.app->run.requestedState = APP_RUNNING;
    StartPlaying("Level_Tutorial.json");
    Object(Index("Boundary")).name = "Elsewhere";
    missions->WinMission();
    int frame = 0;
    for (; frame < SWITCH_FRAME + FRAMES_PER_SECOND && !ReloadRequested(); ++frame) Ship().Update(FRAME);
    EXPECT_EQ(frame, SWITCH_FRAME);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
}

TEST_F(C_Character_deathTest, WithoutItsExplosionGroupTheDeathHasNoBurstButEnds)
{
    const std::string copy = AssetsWithout("EmitterGroupDeath.json");
    StartPlaying("Level_Tutorial.json");
    const std::string line = "Error | File : " + copy + "data/gameobjects/EmitterGroupDeath.json not found";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
    missions->FailMission();
    const DeathTimeline t = RunDeath();
    EXPECT_EQ(t.explosion, EXPLOSION_FRAME);
    EXPECT_EQ(t.burst, 0);
    EXPECT_EQ(t.reload, RELOAD_FRAME);
}

// Every death runs the whole timeline, whatever ran before it.
TEST_F(C_Character_deathTest, EveryDeathStartsItsClocksFromZero)
{
    struct Case
    {
        const char* name;
        int arrivalFrames; // Frames of the arrival before the death, -1 for a finished arrival
        bool reloadFirst;  // A whole death and the level's reload come first
    };
    const Case cases[] = {
        {"during the arrival's fly-in", 2 * FRAMES_PER_SECOND, false},
        {"during the arrival's HUD phase", 3 * FRAMES_PER_SECOND + 40, false},
        {"a second death after the reload", -1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.reloadFirst)
        {
            Reload("Level_Tutorial.json");
            missions->FailMission();
            ASSERT_NE(RunDeath().reload, 0);
        }
        Reload("Level_Tutorial.json");
        const int frames = c.arrivalFrames >= 0 ? c.arrivalFrames : 10 * FRAMES_PER_SECOND;
        for (int frame = 0; frame < frames && !Ship().controlEnabled; ++frame) Ship().Update(FRAME);
        ASSERT_EQ(Ship().flight.arriving, c.arrivalFrames >= 0);
        missions->FailMission();
        EXPECT_FALSE(Ship().flight.arriving);
        ExpectFullTimeline(RunDeath());
    }
}

// The same ship sent into a second death fades its display again before exploding.
TEST_F(C_Character_deathTest, ASecondDeathOfTheSameShipFadesAgain)
{
    StartPlaying("Level_Tutorial.json");
    missions->FailMission();
    RunDeath();
    engine.app->run.requestedState = APP_RUNNING;
    Ship().StartDeathSequence();
    EXPECT_FALSE(Ship().endings.deathExploding);
    const DeathTimeline again = RunDeath();
    EXPECT_EQ(again.explosion, EXPLOSION_FRAME);
    EXPECT_EQ(again.reload, RELOAD_FRAME);
}

// [SECTION] Fly-out

TEST_F(C_Character_deathTest, WinningTheMissionHandsTheShipToTheFlyOut)
{
    StartPlaying("Level_Tutorial.json");
    C_Character& ship = Ship();
    missions->WinMission();
    EXPECT_TRUE(ship.missionOver);
    EXPECT_TRUE(ship.missionWon);
    EXPECT_TRUE(ship.endings.flyOutRequested);
    EXPECT_FLOAT_EQ(ship.endings.flyOutForce, 2.5f * 8.0f);
    EXPECT_FALSE(Active(Index("Boundary")));
    EXPECT_FALSE(Active(ship.crosshairObject));
    EXPECT_TRUE(input->inputLocked);
    EXPECT_TRUE(Active(ship.owner));
    // A later failure leaves the won ship flying.
    missions->FailMission();
    EXPECT_TRUE(Active(ship.owner));
    EXPECT_FALSE(ship.endings.deathFading);
}

TEST_F(C_Character_deathTest, TheFlyOutRunsItsPhasesAndRequestsOneSwitch)
{
    StartPlaying("Level_Tutorial.json");
    C_Character& ship = Ship();
    engine.app->editorGui->addedLayers = {"Extra.json"};
    const int early = StartBystander();
    missions->WinMission();
    C_Sound* idle = Get<C_Sound>(Index("IdleEngine"));
    int frame = 0;
    const auto RunTo = [&](int last) {
        for (; frame < last; ++frame) ship.Update(FRAME);
    };

    // Leaving: the effects stop on the first frame only; the crosshair fades in 1 s.
    RunTo(1);
    EXPECT_FALSE(Sounding(early));
    const int late = StartBystander();
    RunTo(LEAVING_FRAMES / 2);
    EXPECT_FLOAT_EQ(Get<C_UI>(ship.crosshairObject)->alpha, 0.75f);
    EXPECT_EQ(Get<C_Sound>(ship.owner)->audioName, "FastFly");
    RunTo(LEAVING_FRAMES - 1);
    EXPECT_TRUE(ship.endings.flyOutRequested);
    EXPECT_FALSE(ship.endings.flyingAway);
    EXPECT_TRUE(Sounding(late));
    RunTo(LEAVING_FRAMES);
    EXPECT_FALSE(ship.endings.flyOutRequested);
    EXPECT_TRUE(ship.endings.flyingAway);
    EXPECT_FALSE(ship.controlEnabled);
    EXPECT_TRUE(Get<C_Collider>(ship.owner)->disabled);
    EXPECT_FLOAT_EQ(ship.clocks.sequenceTime, 0.0f);

    // Fly-away: the engine cut comes once, after 2 s.
    RunTo(CUT_FRAME - 1);
    EXPECT_FALSE(ship.endings.engineCut);
    EXPECT_EQ(Get<C_Sound>(Index("CharacterEngineLoop"))->audioName, "BoostRepeat");
    EXPECT_TRUE(idle->play);
    RunTo(CUT_FRAME);
    EXPECT_TRUE(ship.endings.engineCut);
    EXPECT_FALSE(idle->play);
    EXPECT_EQ(Get<C_Sound>(ship.owner)->audioName, "Boost");
    idle->play = true;
    RunTo(SWITCH_FRAME - 1);
    EXPECT_TRUE(idle->play);
    EXPECT_TRUE(Active(ship.whiteScreenObject));
    EXPECT_NEAR(Get<C_UI>(ship.whiteScreenObject)->alpha, 1.0f, 1.0f / FRAMES_PER_SECOND);
    EXPECT_FALSE(ReloadRequested());

    RunTo(SWITCH_FRAME);
    EXPECT_TRUE(ReloadRequested());
    EXPECT_EQ(engine.app->run.levelFile, "Level_Rift.json");
    EXPECT_EQ(engine.app->run.nextLevel, "Level_Rift.json");
    EXPECT_TRUE(levels->LayerList.empty());
    EXPECT_TRUE(engine.app->editorGui->addedLayers.empty());
    EXPECT_FALSE(input->inputLocked);
    EXPECT_FALSE(ship.endings.flyingAway);
    EXPECT_FLOAT_EQ(ship.endings.leavingTime, 0.0f);
    EXPECT_FALSE(ship.endings.engineCut);
    for (const float clock : {ship.clocks.whiteFadeTime, ship.clocks.phaseTime, ship.clocks.sequenceTime})
        EXPECT_FLOAT_EQ(clock, 0.0f);

    // Nothing asks for a second switch.
    engine.app->run.requestedState = APP_RUNNING;
    RunTo(SWITCH_FRAME + FRAMES_PER_SECOND);
    EXPECT_FALSE(ReloadRequested());
    EXPECT_EQ(engine.app->run.levelFile, "Level_Rift.json");
}

// The menu's launch actions each fly the ship out to their level.
TEST_F(C_Character_deathTest, MenuLaunchesFlyTheShipOutToTheirLevel)
{
    struct Case
    {
        const char* action;
        const char* level;
    };
    const Case cases[] = {
        {"Start", "Level_Tutorial.json"}, // No saved game yet: the first level
        {"NewGame", "Level_Tutorial.json"},
        {"LevelSelect3", "Level_City.json"},
        {"LevelSelect6", "Level_Race.json"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        Reload("MainMenu.json");
        C_Character& ship = Ship();
        ASSERT_TRUE(engine.app->actions.Invoke(c.action));
        EXPECT_TRUE(ship.endings.flyOutRequested);
        EXPECT_TRUE(input->levelLaunching);
        EXPECT_TRUE(input->inputLocked);
        EXPECT_FALSE(Active(ship.crosshairObject));
        int frame = 0;
        for (; frame < CUT_FRAME; ++frame) ship.Update(FRAME);
        // The menu's launch starts the push from nothing.
        EXPECT_FLOAT_EQ(ship.endings.flyOutForce, 0.0f);
        for (; frame < SWITCH_FRAME + FRAMES_PER_SECOND && !ReloadRequested(); ++frame) ship.Update(FRAME);
        EXPECT_EQ(frame, SWITCH_FRAME);
        EXPECT_EQ(engine.app->run.levelFile, c.level);
    }
}

// A level switch in the middle of a fly-out leaves the next level's fly-out whole.
TEST_F(C_Character_deathTest, AnInterruptedFlyOutLeavesNothingBehind)
{
    StartPlaying("Level_Tutorial.json");
    missions->WinMission();
    for (int frame = 0; frame < LEAVING_FRAMES / 2; ++frame) Ship().Update(FRAME);
    ASSERT_GT(Ship().endings.leavingTime, 0.0f);

    engine.app->ClearLevel();
    StartPlaying("Level_Tutorial.json");
    const int bystander = StartBystander();
    missions->WinMission();
    EXPECT_FLOAT_EQ(Ship().endings.leavingTime, 0.0f);
    EXPECT_FALSE(Ship().endings.engineCut);
    Ship().Update(FRAME);
    EXPECT_FALSE(Sounding(bystander));
    int frame = 1;
    for (; frame < 2 * LEAVING_FRAMES && !Ship().endings.flyingAway; ++frame) Ship().Update(FRAME);
    EXPECT_EQ(frame, LEAVING_FRAMES);
}
