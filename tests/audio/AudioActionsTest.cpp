// The music, race and layer actions on a level's music objects.
#include <gtest/gtest.h>

#include "SoundTestBase.h"
#include "audio/AudioActions.h"
#include "core/ActionRegistry.h"

namespace audiotest
{
namespace
{
// A sample rather than the full set, since TurnOnLayer4 and TurnOffAllLayers' neighbours run in
// other tests. Every name here must be registered, or Run reports it.
const char* const ACTION_NAMES[] = {
    "ChangeBackgroundMusic",
    "ChangeToLoopBackgroundMusic",
    "ChangeToActionBackgroundMusic",
    "ChangeToEndBackgroundMusic",
    "ChangeToLoseBackgroundMusic",
    "ChangeToBossMusic",
    "ChangeToBossEndMusic",
    "RaceRing",
    "RaceStart",
    "RaceEnd",
    "EnemyWaveDetected",
    "TurnOnLayer2",
    "TurnOnLayer9",
    "TurnOffLayer2",
    "TurnOffLayer9",
    "TurnOffAllLayers",
    "CoreCell1",
    "CoreCell3",
    "TurnOnCityLayer1",
    "TurnOnCityLayer2",
    "TurnOnCityLayer3",
    "TurnOffCityLayer1",
    "TurnOffCityLayer2",
    "TurnOffCityLayer3",
    "TurnOffAllCityLayers",
};

// Each test gets a fresh registry on top of the base fixture's audio, so sounds, layer states and
// actions start anew. Tests make their sounds first, then run actions by name, and call Frame when
// the effect needs the audio to advance.
class AudioActionsTest : public SoundTestBase
{
protected:
    void SetUp() override
    {
        SoundTestBase::SetUp();
        RegisterAudioActions(registry);
    }

    // The assertion leaves only this helper, so after an unknown name the test records the failure
    // and goes on.
    void Run(const char* name) { ASSERT_TRUE(registry.Invoke(name)) << name; }

    ActionRegistry registry;
};

TEST_F(AudioActionsTest, ActionsOnALevelWithoutMusicObjectsChangeOnlyTheLayers)
{
    audio->OnLevelStart();
    for (const char* name : ACTION_NAMES) Run(name);
    Frame();
    // -1 is the key for no current music: no action may invent one when the level has no object to
    // play it.
    EXPECT_EQ(audio->currentMusicKey, -1);
    EXPECT_TRUE(audio->MusicKeys().empty());
}

// No Frame runs here, so the slots still hold the raw requests instead of the states an update
// would turn them into.
TEST_F(AudioActionsTest, LayerRequests)
{
    struct Case
    {
        std::vector<const char*> actions;
        // A slot in neither list must still be LAYER_OFF, so each case also catches an action that
        // touches too much.
        std::vector<int> on;  // Slots left TurnOnRequested
        std::vector<int> off; // Slots left TurnOffRequested
    };
    // A later action overrides an earlier one on the same slot. CoreCell1 then CoreCell3 must end
    // with 3, 4 and 5 requested on and 6 and 7 requested off. City layers 1 to 3 use slots 1 to 3
    // of the same array, and turning all of them off marks slots 1 and 3 too, though only 2 was
    // turned on.
    const std::vector<Case> cases = {
        {{"TurnOnLayer4"}, {4}, {}},
        {{"TurnOnLayer9", "TurnOffLayer9"}, {}, {9}},
        {{"CoreCell1", "CoreCell3"}, {3, 4, 5}, {6, 7}},
        {{"TurnOnCityLayer1", "TurnOnCityLayer3"}, {1, 3}, {}},
        {{"TurnOnCityLayer2", "TurnOffAllCityLayers"}, {}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        // Without this reset the requests of the previous case would show up as stray slots in
        // this one.
        audio->layerStates.fill(LAYER_OFF);
        for (const char* name : c.actions) Run(name);
        for (int n = 0; n < AudioManager::LAYER_COUNT; ++n)
        {
            SCOPED_TRACE(std::string(c.actions.front()) + " slot " + std::to_string(n));
            const bool on = std::find(c.on.begin(), c.on.end(), n) != c.on.end();
            const bool off = std::find(c.off.begin(), c.off.end(), n) != c.off.end();
            EXPECT_EQ(audio->layerStates[n], on ? LAYER_TURN_ON_REQUESTED : off ? LAYER_TURN_OFF_REQUESTED : LAYER_OFF);
        }
    }
}

TEST_F(AudioActionsTest, TurnOffAllLayersLeavesOneEightAndNineButSilencesEight)
{
    const int layered = MakeSound("BackgroundMusic9Layers", R"({ "audioName": "Layered", "loop": true })");
    audio->OnLevelStart();
    audio->layerStates.fill(LAYER_TURN_ON_REQUESTED);
    audio->layerStates[0] = LAYER_OFF;
    // Lets the requests take effect and fills the 2400 output frames measured next. Layer n is
    // heard as power at LAYER_HZ * n.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_GT(PowerAt(LAYER_HZ * 8, OutputFrames() - 2400, 2400), 1e-3);
    // Slot 9 only has to stay as it was, so its state is captured instead of assumed.
    const MusicLayerState nine = audio->layerStates[9];
    Run("TurnOffAllLayers");
    // Slot 8 keeps its LAYER_ON state although its tone is gone below: for this layer the state
    // alone does not tell whether it is heard.
    for (int n : {1, 8}) EXPECT_EQ(audio->layerStates[n], LAYER_ON) << n;
    EXPECT_EQ(audio->layerStates[9], nine);
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(audio->layerStates[n], LAYER_TURN_OFF_REQUESTED) << n;
    Frame();
    Frame();
    // Only the newest 960 output frames count, so that sound from before the action does not hide
    // the silence.
    EXPECT_LT(PowerAt(LAYER_HZ * 8, OutputFrames() - 960, 960), 1e-6);
    EXPECT_GT(PowerAt(LAYER_HZ * 1, OutputFrames() - 960, 960), 1e-3);
    EXPECT_TRUE(audio->IsPlaying(layered));
}

TEST_F(AudioActionsTest, LoseMusicKeepsTheLayeredMusicWithOnlyLayerNine)
{
    MakeSound("BackgroundMusic9Layers", R"({ "audioName": "Layered", "loop": true })");
    const int stinger = MakeSound("BackgroundEnd", R"({ "play": false })");
    audio->OnLevelStart();
    audio->layerStates.fill(LAYER_TURN_ON_REQUESTED);
    audio->layerStates[0] = LAYER_OFF;
    for (int i = 0; i < 3; ++i) Frame();
    Run("ChangeToLoseBackgroundMusic");
    Frame();
    Frame();
    const int last = OutputFrames() - 960;
    EXPECT_GT(PowerAt(LAYER_HZ * 9, last, 960), 1e-3);
    EXPECT_LT(PowerAt(LAYER_HZ * 1, last, 960), 1e-6);
    EXPECT_LT(PowerAt(LAYER_HZ * 8, last, 960), 1e-6);
    // Slots 1 and 8 are judged by their sound alone, because the action does not leave them as
    // turn-off requests like these.
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(audio->layerStates[n], LAYER_TURN_OFF_REQUESTED) << n;
    // The layered music carries the loss itself, so the stinger object must not start as well.
    EXPECT_FALSE(Sound(stinger)->play);
}

TEST_F(AudioActionsTest, LoseMusicWithoutLayeredMusicFadesTheBaseAndPlaysTheStinger)
{
    const int loop = MakeSound("BackgroundMusicLoop", R"({ "audioName": "LoopMusic", "loop": true })");
    const int stinger = MakeSound("BackgroundEnd", R"({ "play": false })");
    audio->OnLevelStart();
    Frame();
    Run("ChangeToLoseBackgroundMusic");
    EXPECT_TRUE(audio->FadeOutKeys().count(loop));
    // Here the name is a clip given to the stinger, while in the tests above it names the level's
    // music object.
    EXPECT_EQ(Sound(stinger)->audioName, "BackgroundMusic9Layers");
    EXPECT_TRUE(Sound(stinger)->play);
    EXPECT_TRUE(Sound(stinger)->forceOnce);
}

TEST_F(AudioActionsTest, LoopAndActionMusicHandOver)
{
    const int loop = MakeSound("BackgroundMusicLoop", R"({ "audioName": "BackgroundLoop", "loop": true })");
    const int action =
        MakeSound("BackgroundMusicAction", R"({ "audioName": "BackgroundAction", "loop": true, "play": false })");
    audio->OnLevelStart();
    EXPECT_EQ(audio->currentMusicKey, loop);
    Frame();
    Run("ChangeToActionBackgroundMusic");
    EXPECT_EQ(audio->currentMusicKey, action);
    // The old loop is only marked to leave later, so both tracks overlap on the next frame.
    EXPECT_TRUE(Sound(loop)->delayedFadeOut);
    Frame();
    EXPECT_TRUE(audio->IsPlaying(action));
    EXPECT_TRUE(audio->IsPlaying(loop));
    // The loop leaves 1.16 s later through its fade.
    for (int i = 0; i < 75; ++i) Frame();
    // At 1/60 s a frame, 75 frames are 1.25 s: past the delay, with the fade still under way.
    EXPECT_TRUE(audio->FadeOutKeys().count(loop));
    // Switching back cancels the loop's pending fade before it restarts.
    Run("ChangeToLoopBackgroundMusic");
    // Checked before the next Frame, so the action itself must drop the fade.
    EXPECT_FALSE(audio->FadeOutKeys().count(loop));
    Frame();
    EXPECT_TRUE(audio->IsPlaying(loop));
    // The restart is at full music volume, with nothing left of the partly faded level.
    EXPECT_EQ(audio->GetVolume(loop), audio->musicVolume);
    EXPECT_FALSE(audio->actionTimerOn);
}

TEST_F(AudioActionsTest, EndMusicStartsAtOnceAndTheBaseLeavesOnItsBar)
{
    const int loop = MakeSound("BackgroundMusicLoop", R"({ "audioName": "LoopMusic", "loop": true })");
    const int ending = MakeSound("BackgroundMusicEnd", R"({ "play": false })");
    Frame();
    Run("ChangeToEndBackgroundMusic");
    // The ending is tied to the loop's key, yet it plays after one frame, while the loop waits for
    // its own boundary.
    EXPECT_EQ(Sound(ending)->startReferenceKey, loop);
    EXPECT_EQ(Sound(ending)->audioName, "BackgroundEnd");
    EXPECT_TRUE(Sound(loop)->stopOnBoundary);
    EXPECT_EQ(Sound(loop)->stopPeriod, 1400);
    Frame();
    EXPECT_TRUE(audio->IsPlaying(ending));
    EXPECT_TRUE(Sound(ending)->endMusicStarted);
}

TEST_F(AudioActionsTest, BossEndStingerWithoutBossMusicStartsAtOnce)
{
    const int stinger = MakeSound("BackgroundEnd", R"({ "play": false })");
    MakeVoices("Voices", R"({ "maxcount": 1, "audioName": "Tone" })");
    // An effect is sounding but no music is, so the reference key must still come out as -1.
    audio->PlaySfxAt("Tone", -1, Vec3());
    Run("ChangeToBossEndMusic");
    EXPECT_EQ(Sound(stinger)->startReferenceKey, -1);
    EXPECT_EQ(Sound(stinger)->audioName, "BackgroundBossEnd");
    for (int i = 0; i < 5; ++i) Frame();
    // With no reference music there is no boundary to wait for, so the flag must clear within a
    // few frames.
    EXPECT_FALSE(Sound(stinger)->startOnBoundary);
}

TEST_F(AudioActionsTest, RaceActionsRequestTheirSounds)
{
    const int ring = MakeSound("SFXObject1", R"({ "modeSFX": true, "play": false })");
    const int boss = MakeSound("BackgroundMusicBoss", R"({ "play": false })");
    const int loop = MakeSound("BackgroundMusicLoop", R"({ "play": false })");
    const int ending = MakeSound("BackgroundMusicEnd", R"({ "play": false })");
    const int voice = MakeSound("Sevrina", R"({ "play": false })");
    // Poses as a ring that has already sounded; RaceRing must clear the flag or the next ring
    // would stay silent.
    Sound(ring)->playedOnce = true;
    Run("RaceRing");
    EXPECT_EQ(Sound(ring)->audioName, "PassRing");
    EXPECT_FALSE(Sound(ring)->playedOnce);
    Run("RaceStart");
    // The race borrows the boss music object, which is why RaceEnd below fades that object out.
    EXPECT_EQ(Sound(boss)->audioName, "BackgroundRace");
    EXPECT_FLOAT_EQ(Sound(loop)->fadeOutDelay, 1.69f);
    Run("RaceEnd");
    EXPECT_EQ(Sound(ending)->audioName, "BackgroundRaceEnd");
    EXPECT_FLOAT_EQ(Sound(boss)->fadeOutDelay, 1.0f);
    EXPECT_TRUE(Sound(boss)->delayedFadeOut);
    Run("EnemyWaveDetected");
    EXPECT_EQ(Sound(voice)->audioName, "VO-EnemyWaveDetected");
    EXPECT_TRUE(Sound(voice)->play);
}
} // namespace
} // namespace audiotest
