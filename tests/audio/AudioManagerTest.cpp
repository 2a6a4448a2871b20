// The audio manager over the offline runtime: bank lists good and bad, the start rules and
// limits, volumes and their keys, fades, ducking, pause, the bulk stops and their
// exceptions, shutdown, and the layered music checked on the rendered sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioRig.h"
#include "audio/AudioActions.h"
#include "audio/C_Sound.h"
#include "core/ActionRegistry.h"
#include "core/C_Transform.h"
#include "platform/PlatformTypes.h"

namespace audiotest
{
namespace
{
// Drives an offline AudioManager through its own calls and checks both the state it reports and
// the sound it renders. A typical test starts an event under an integer key, runs Frame() so that
// update and rendering advance together, then asks about that key or measures the tail of the
// output. Frame(FRAME, false) leaves out the object passes, so just the manager and the mixer
// move. Output and console lines pile up through a test, which is why tests note OutputFrames() or
// clear the lines before the step they measure. The layered fixture further down also records
// music time against output frames, so that a layer's entry can be compared with a bar.
class AudioManagerTest : public AudioRig
{
protected:
    int MakeObject(const std::string& name) { return objects.CreateObject(name, "", "", "", ""); }

    // An object with a C_Sound read from config (Initialize run).
    int MakeSound(const std::string& name, const Json::Value& config)
    {
        const int object = MakeObject(name);
        // Initialize is called by hand, so the component has read its config even in tests that
        // never run the object passes. A null Json::Value leaves every setting to the component.
        objects.AddComponent(object, CT_Sound, config, config);
        objects.GetComponentOf<C_Sound>(object)->Initialize();
        return object;
    }

    void Hold(int vk)
    {
        // Frame() does not update the input itself, so the key event is followed by an update
        // here. The key stays down until Release, which is how two Hold calls make a chord.
        input.OnKeyDown(vk);
        input.Update();
    }

    void Release(int vk)
    {
        input.OnKeyUp(vk);
        input.Update();
    }

    // Output frames of one game frame.
    int FrameSamples() const { return sampleRate / 60; }
};

// [Banks]

TEST_F(AudioManagerTest, BankListLoadsItsBanks)
{
    EXPECT_TRUE(audio->HasBank("Test"));
    audio->PlayMusic("LoopMusic", 3);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(audio->IsPlaying(3));
    // The last 4800 frames are 0.1 s at 48000 Hz. PowerAt gives A * A / 4 for a sine of amplitude
    // A, so 0.001 asks for an amplitude of about 0.063.
    EXPECT_GT(PowerAt(TONE_HZ, OutputFrames() - 4800, 4800), 0.001);
}

TEST_F(AudioManagerTest, BadBankInputPrintsALineAndStaysSilent)
{
    struct Case
    {
        const char* what;
        std::string list;     // banks.json content; empty = no file
        const char* bankFile; // Extra file written into sounds/
        const char* bankText;
        std::string line; // Part of the expected console line
    };
    // This file exists, as the rig wrote it, so the expected "not found" line comes from the form
    // of the path and not from an absent file.
    const std::string absolute = assets.Root() + "sounds/Test.bank.json";
    const std::vector<Case> cases = {
        {"missing list", "", nullptr, nullptr, "banks.json not found"},
        {"corrupt list", "{ \"Test\": ", nullptr, nullptr, "banks.json syntax error"},
        {"member without Path", R"({ "Test": { "File": "Test.bank.json" } })", nullptr, nullptr,
         "AUDIO: bank 'Test' in"},
        {"path with ..", R"({ "Test": { "Path": "../sounds/Test.bank.json" } })", nullptr, nullptr,
         "AUDIO: bank '../sounds/Test.bank.json' not found"},
        {"absolute path", "{ \"Test\": { \"Path\": \"" + absolute + "\" } }", nullptr, nullptr,
         "AUDIO: bank '" + absolute + "' not found"},
        {"missing bank", R"({ "Test": { "Path": "Nowhere.bank.json" } })", nullptr, nullptr,
         "AUDIO: bank 'Nowhere.bank.json' not found"},
        {"corrupt bank", R"({ "Test": { "Path": "Broken.bank.json" } })", "Broken.bank.json", "{ \"events\": [",
         "AUDIO: bank 'Broken.bank.json'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto listPath = assets.root / "data/sound/banks.json";
        // The rig or the previous case left a list here. Without the removal, the case with an
        // empty list would read that one.
        std::filesystem::remove(listPath);
        if (!c.list.empty()) WriteText(listPath, c.list);
        if (c.bankFile) WriteText(assets.root / "sounds" / c.bankFile, c.bankText);
        // Cleared for each case, so that a line printed for an earlier one cannot satisfy the
        // check.
        lines.clear();
        audio->ReloadBanks();
        EXPECT_TRUE(HasLine(c.line));
        // The rig had loaded "Test" before this test began, so a reload drops the old banks even
        // when the new list fails.
        EXPECT_FALSE(audio->HasBank("Test"));
        const int start = OutputFrames();
        audio->PlayMusic("LoopMusic", 1);
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_FALSE(audio->IsPlaying(1));
        // The comparison can be exact: the root of a sum of squares is 0 only if every left sample
        // in the range is 0.
        EXPECT_EQ(Rms(start, OutputFrames() - start), 0.0);
    }
}

TEST_F(AudioManagerTest, MemberWithoutPathEndsTheListKeepingEarlierBanks)
{
    WriteText(assets.root / "data/sound/banks.json",
              R"({ "A": { "Path": "Test.bank.json" }, "B": { }, "C": { "Path": "Test.bank.json" } })");
    // The members are visited in the order A, B, C and reading ends at B. The call returns false,
    // yet A stays loaded and C is never reached.
    EXPECT_FALSE(audio->LoadBanks("banks.json"));
    EXPECT_TRUE(audio->HasBank("A"));
    EXPECT_FALSE(audio->HasBank("C"));
}

TEST_F(AudioManagerTest, MissingSoundFilePlaysSilenceAndTheGameGoesOn)
{
    WriteText(
        assets.root / "sounds/Holes.bank.json",
        R"({ "events": { "Empty": { "tracks": [] }, "Hole": { "tracks": [ { "file": "nope.wav", "repeat": true } ],
                  "loop": { "start_ms": 0, "end_ms": 1000 } } } })");
    WriteText(assets.root / "data/sound/banks.json", R"({ "Holes": { "Path": "Holes.bank.json" } })");
    lines.clear();
    audio->ReloadBanks();
    // The absent file is reported by the reload, before any event that uses it has been started.
    EXPECT_TRUE(HasLine("nope.wav"));
    audio->PlayMusic("Hole", 2);
    const int start = OutputFrames();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Rms(start, OutputFrames() - start), 0.0);
}

TEST_F(AudioManagerTest, UnknownEventPrintsOneLineAndLeavesTheKeyEmpty)
{
    for (int i = 0; i < 5; ++i)
    {
        audio->PlayMusic("NoSuchEvent", 4);
        Frame();
    }
    // The runtime and the manager both know of the miss; the designer reads one line.
    int count = 0;
    // Each comparison adds 0 or 1, so this counts lines that mention the event, whoever printed
    // them. Five starts must still give one.
    for (const std::string& line : lines) count += line.find("NoSuchEvent") != std::string::npos;
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(HasLine("AUDIO: event 'NoSuchEvent' not found"));
    EXPECT_FALSE(audio->IsPlaying(4));
    EXPECT_EQ(audio->GetTimelinePosition(4), 0);
}

TEST_F(AudioManagerTest, CtrlLReloadsTheBanks)
{
    // The list is rewritten after the rig's manager has loaded its banks, so "Again" can appear
    // only through a reload.
    WriteText(assets.root / "data/sound/banks.json",
              R"({ "Test": { "Path": "Test.bank.json" }, "Again": { "Path": "Test.bank.json" } })");
    Hold(VK_CONTROL);
    Hold('L');
    Frame();
    EXPECT_TRUE(audio->HasBank("Again"));
}

// [Starting]

TEST_F(AudioManagerTest, PlayingEffectRestartsOnlyWhenAsked)
{
    C_Transform* none = nullptr;
    audio->PlaySfx3D("Tone", 7, none, false);
    // 30 frames are 500 ms of the 1000 ms tone, so it is still playing when the second start
    // arrives.
    for (int i = 0; i < 30; ++i) Frame();
    const int playedMs = audio->GetTimelinePosition(7);
    EXPECT_GT(playedMs, 400);
    // No frame runs between the next calls, so the position shows directly whether the start was
    // ignored (still about 500 ms) or began again (near 0).
    audio->PlaySfx3D("Tone", 7, none, false);
    EXPECT_GE(audio->GetTimelinePosition(7), playedMs);
    audio->PlaySfx3D("Tone", 7, none, true);
    EXPECT_LT(audio->GetTimelinePosition(7), 50);
    EXPECT_TRUE(audio->SfxKeys().count(7));
}

// A key's instance can be stopped at once and its timeline asked for, whether it has one or not.
TEST_F(AudioManagerTest, SingleKeyStopAndTimelineKnowAKeyWithoutInstance)
{
    // FindTimelinePosition tells "no instance" from "at the start", while GetTimelinePosition
    // answers 0 for both.
    EXPECT_EQ(audio->FindTimelinePosition(9), std::nullopt);
    audio->StopSound(9);
    EXPECT_EQ(audio->FindTimelinePosition(9), std::nullopt);
    EXPECT_EQ(audio->GetTimelinePosition(9), 0);

    C_Transform* none = nullptr;
    audio->PlaySfx3D("Tone", 9, none, false);
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_TRUE(audio->FindTimelinePosition(9).has_value());
    EXPECT_GT(*audio->FindTimelinePosition(9), 400);
    audio->StopSound(9);
    EXPECT_FALSE(audio->IsPlaying(9));
    EXPECT_EQ(audio->FindTimelinePosition(9), std::nullopt);

    // A start that fails because the event is unknown must not leave an instance behind under the
    // key.
    audio->PlayMusic("NoSuchEvent", 10);
    EXPECT_EQ(audio->FindTimelinePosition(10), std::nullopt);
}

TEST_F(AudioManagerTest, StartingMovesTheKeyBetweenClasses)
{
    audio->PlayMusic("LoopMusic", 2);
    EXPECT_TRUE(audio->MusicKeys().count(2));
    audio->StopSound(2);
    // The same key now carries an effect. It must leave the music set as it joins the effect set,
    // or it would be counted in both classes.
    audio->PlaySfxAt("Tone", 2, Vec3());
    EXPECT_FALSE(audio->MusicKeys().count(2));
    EXPECT_TRUE(audio->SfxKeys().count(2));
}

TEST_F(AudioManagerTest, ZeroEffectVolumeRefusesEffectsWhileMusicPlays)
{
    // Both volumes begin at 0.75, so this step would pass below zero and leaves the effects at 0.
    audio->ChangeSfxVolume(-1.0f);
    audio->PlaySfxAt("Tone", -1, Vec3());
    audio->PlayMusic("LoopMusic", 1);
    Frame();
    EXPECT_FALSE(audio->IsPlaying(-1));
    EXPECT_TRUE(audio->IsPlaying(1));
    // Raising the volume does not bring the refused effect back.
    audio->ChangeSfxVolume(1.0f);
    Frame();
    EXPECT_FALSE(audio->IsPlaying(-1));
}

TEST_F(AudioManagerTest, ModeFlagsRefuseStarts)
{
    audio->muteVoices = true;
    audio->PlaySfxAt("Tone", -1, Vec3());
    // With muteVoices set, the start under key -1 is refused while this one under key 1 goes
    // through. noNewSounds below refuses music and effects alike.
    audio->PlaySfx3D("Tone", 1, nullptr, false);
    EXPECT_FALSE(audio->IsPlaying(-1));
    EXPECT_TRUE(audio->IsPlaying(1));
    audio->noNewSounds = true;
    audio->PlayMusic("LoopMusic", 2);
    audio->PlaySfx3D("Tone", 3, nullptr, false);
    EXPECT_FALSE(audio->IsPlaying(2));
    EXPECT_FALSE(audio->IsPlaying(3));
    audio->OnLevelStart();
    EXPECT_FALSE(audio->noNewSounds);
    EXPECT_FALSE(audio->muteVoices);
}

TEST_F(AudioManagerTest, NamedThreeDLimits)
{
    const Vec3 near(100.0f, 0.0f, 0.0f);
    // One unit past the 45000 limit, along a single axis, so the distance is easy to read off.
    const Vec3 far(45001.0f, 0.0f, 0.0f);
    for (const char* name : {"Suicide", "Ray", "Vanguard"})
    {
        SCOPED_TRACE(name);
        // Beyond 45000 world units: refused, not counted.
        audio->PlaySfxAt(name, -100, far);
        EXPECT_FALSE(audio->IsPlaying(-100));
        EXPECT_EQ(audio->LimitedStarts(name), 0);
        for (int i = 0; i < 3; ++i)
        {
            // Each start uses its own key, so the three sound side by side and do not replace one
            // another.
            audio->PlaySfxAt(name, -1 - i, near);
            EXPECT_TRUE(audio->IsPlaying(-1 - i));
        }
        // The fourth in the window is refused and still counted.
        audio->PlaySfxAt(name, -10, near);
        EXPECT_FALSE(audio->IsPlaying(-10));
        EXPECT_EQ(audio->LimitedStarts(name), 4);
        // The next name reuses these keys. An instance left playing would make its IsPlaying
        // checks pass without a new start.
        for (int key : {-1, -2, -3}) audio->StopSound(key);
    }
    // A name holding two words counts against both.
    audio->limitTimer = 21.0f;
    Frame(FRAME, false);
    EXPECT_EQ(audio->LimitedStarts("Suicide"), 0);
    EXPECT_EQ(audio->LimitedStarts("Ray"), 0);
    audio->PlaySfxAt("RaySuicide", -20, near);
    EXPECT_EQ(audio->LimitedStarts("Suicide"), 1);
    EXPECT_EQ(audio->LimitedStarts("Ray"), 1);
    EXPECT_EQ(audio->LimitedStarts("Vanguard"), 0);
}

TEST_F(AudioManagerTest, NineExplosionsPerTwoSecondWindow)
{
    int sounding = 0;
    // CountExplosion returns whether the explosion may sound, and the sum counts the true answers:
    // 9 of 12.
    for (int i = 0; i < 12; ++i) sounding += audio->CountExplosion();
    EXPECT_EQ(sounding, 9);
    // The window closes at the first update after two seconds.
    for (int i = 0; i < 120; ++i) Frame(FRAME, false);
    EXPECT_FALSE(audio->CountExplosion());
    for (int i = 0; i < 2; ++i) Frame(FRAME, false);
    EXPECT_TRUE(audio->CountExplosion());
    // The count restarted when the window closed, so the call just above is the first of the new
    // window.
    EXPECT_EQ(audio->burstCount, 1);
}

// [Volumes]

TEST_F(AudioManagerTest, VolumeKeysStepAndClamp)
{
    audio->PlayMusic("LoopMusic", 1);
    audio->PlaySfxAt("Tone", -1, Vec3());
    Hold(VK_OEM_PLUS);
    // From 0.75 to 1.0 in 25 frames is 0.01 a frame for as long as the key is held.
    for (int i = 0; i < 25; ++i)
    {
        Frame(FRAME, false);
        input.Update();
    }
    // Twenty-five float additions may end slightly off 1.0, hence the tolerance. One more frame
    // runs into the limit, after which the value is exact.
    EXPECT_NEAR(audio->musicVolume, 1.0f, 1e-5f);
    Frame(FRAME, false);
    EXPECT_EQ(audio->musicVolume, 1.0f);
    EXPECT_EQ(audio->GetVolume(1), 1.0f);
    Release(VK_OEM_PLUS);

    struct Case
    {
        int key;
        float AudioManager::*volume;
        float expected;
    };
    // The order matters: '9' takes the effects down to 0, then '0' brings them up to the 1.0 that
    // the last check expects.
    for (const Case& c : {Case{VK_OEM_MINUS, &AudioManager::musicVolume, 0.0f},
                          Case{'9', &AudioManager::sfxVolume, 0.0f}, Case{'0', &AudioManager::sfxVolume, 1.0f}})
    {
        Hold(c.key);
        // A full sweep takes about 100 frames at 0.01 each, so 150 frames end against the limit.
        for (int i = 0; i < 150; ++i) Frame(FRAME, false);
        Release(c.key);
        // std::unique_ptr has no ->* operator, so the manager is dereferenced before the member
        // pointer is applied.
        EXPECT_EQ((*audio).*c.volume, c.expected);
    }
    EXPECT_EQ(audio->GetVolume(-1), 1.0f);
}

TEST_F(AudioManagerTest, VolumeChangesReachThePlayingSound)
{
    audio->PlayMusic("LoopMusic", 1);
    for (int i = 0; i < 30; ++i) Frame();
    const double loud = Rms(OutputFrames() - 4800, 4800);
    audio->ChangeMusicVolume(-0.5f);
    for (int i = 0; i < 30; ++i) Frame();
    // The 30 frames since the change last 0.5 s, so this 0.1 s window holds only sound mixed at
    // the new volume, 0.75 - 0.5 = 0.25. The expected ratio is therefore one third.
    const double quiet = Rms(OutputFrames() - 4800, 4800);
    EXPECT_GT(loud, 0.0);
    EXPECT_NEAR(quiet / loud, 0.25 / 0.75, 0.05);
}

TEST_F(AudioManagerTest, DuckingHalvesAndRestores)
{
    audio->PlayMusic("LoopMusic", 1);
    audio->PlaySfxAt("Tone", -1, Vec3());
    audio->DuckVolumes();
    // Half of 0.75. No frame runs in this test, so ducking and restoring must reach the playing
    // instances at once.
    EXPECT_FLOAT_EQ(audio->GetVolume(1), 0.375f);
    EXPECT_FLOAT_EQ(audio->GetVolume(-1), 0.375f);
    audio->RestoreVolumes();
    EXPECT_FLOAT_EQ(audio->GetVolume(1), 0.75f);
    EXPECT_FLOAT_EQ(audio->GetVolume(-1), 0.75f);
}

TEST_F(AudioManagerTest, FocusPausesAndResumes)
{
    audio->PlayMusic("LoopMusic", 1);
    for (int i = 0; i < 10; ++i) Frame();
    audio->SetPausedAll(true);
    const int heldAt = audio->GetTimelinePosition(1);
    const int start = OutputFrames();
    // Updates and rendering go on during the pause. The timeline must stand still, and the output
    // must be exactly silent from the first frame, with no tail.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(audio->GetTimelinePosition(1), heldAt);
    EXPECT_EQ(Rms(start, OutputFrames() - start), 0.0);
    audio->SetPausedAll(false);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_GT(audio->GetTimelinePosition(1), heldAt);
    EXPECT_GT(Rms(OutputFrames() - 4800, 4800), 0.0);
}

// [Fades]

TEST_F(AudioManagerTest, FadeOutFallsPerFrameThenStops)
{
    audio->PlayMusic("LoopMusic", 1);
    audio->QueueFadeOut(1);
    Frame(FRAME, false);
    EXPECT_FLOAT_EQ(audio->GetVolume(1), 0.75f - 0.007f);
    // Frame time does not matter: a fade is counted in frames.
    Frame(0.5f, false);
    EXPECT_FLOAT_EQ(audio->GetVolume(1), 0.75f - 2 * 0.007f);
    // Two frames have already run. The bound of 500 ends the loop if the fade never finishes.
    int frames = 2;
    while (audio->FadeOutKeys().count(1) && frames < 500)
    {
        Frame(FRAME, false);
        ++frames;
    }
    EXPECT_EQ(frames, 109); // 108 steps to reach 0, one more to stop
    EXPECT_FALSE(audio->IsPlaying(1));
}

TEST_F(AudioManagerTest, FadeInStartsSilentAndEndsAtTheMusicVolume)
{
    // Queued before the start, so that the music begins at 0 and is never heard at full volume
    // first.
    audio->QueueFadeIn(1);
    audio->PlayMusic("LoopMusic", 1);
    EXPECT_EQ(audio->GetVolume(1), 0.0f);
    int frames = 0;
    float last = 0.0f;
    while (audio->FadeInKeys().count(1) && frames < 500)
    {
        Frame(FRAME, false);
        ++frames;
        // The last frame is left out because it is not a step of 0.007: 108 steps reach 0.756,
        // just past the music volume, and frame 109 sets 0.75 and drops the key.
        if (audio->FadeInKeys().count(1))
        {
            EXPECT_NEAR(audio->GetVolume(1) - last, 0.007f, 1e-5f);
            last = audio->GetVolume(1);
        }
    }
    EXPECT_EQ(audio->GetVolume(1), 0.75f);
    EXPECT_EQ(frames, 109);
}

// With the music turned off, an effect started in a level's opening fade is still heard.
TEST_F(AudioManagerTest, EffectFadesInToTheEffectsVolumeWhateverTheMusicVolume)
{
    audio->musicVolume = 0.0f;
    audio->sfxVolume = 0.25f; // Reached in 36 frames, within the one-second tone
    audio->QueueFadeIn(1);
    audio->PlaySfxAt("Tone", 1, Vec3());
    EXPECT_EQ(audio->GetVolume(1), 0.0f);
    for (int i = 0; i < 100 && audio->FadeInKeys().count(1); ++i) Frame(FRAME, false);
    EXPECT_FALSE(audio->FadeInKeys().count(1));
    EXPECT_EQ(audio->GetVolume(1), 0.25f);
    // About 37 frames have passed and the tone lasts 60, so the last 10 ms must still hold sound.
    EXPECT_GT(Rms(OutputFrames() - 480, 480), 0.01);
}

TEST_F(AudioManagerTest, EndFadeOutStopsOnlyAFadingKey)
{
    audio->PlayMusic("LoopMusic", 1);
    // The key is playing but not fading, so this call must leave it alone. Once a fade is queued,
    // the same call cuts the sound without any frame in between.
    audio->EndFadeOut(1);
    EXPECT_TRUE(audio->IsPlaying(1));
    audio->QueueFadeOut(1);
    audio->EndFadeOut(1);
    EXPECT_FALSE(audio->IsPlaying(1));
    EXPECT_TRUE(audio->FadeOutKeys().empty());
}

// [Bulk stops]

TEST_F(AudioManagerTest, StopAllSoundsKeepsTheEndingAndTheCaldrune)
{
    // Created first so that it gets key 0. The object of the same name made later has a nonzero
    // key, and only that one is spared by the stop.
    const int caldruneAtZero = MakeObject("Caldrune");
    const int loop = MakeSound("BackgroundMusicLoop", Json::Value());
    const int ending = MakeSound("BackgroundEnd", Json::Value());
    const int caldrune = MakeObject("Caldrune");
    ASSERT_EQ(caldruneAtZero, 0);
    audio->PlayMusic("LoopMusic", loop);
    audio->PlayMusic("LoopMusic", ending);
    audio->PlaySfxAt("Tone", caldrune, Vec3());
    audio->PlaySfxAt("Tone", caldruneAtZero, Vec3());
    audio->PlaySfxAt("Tone", -1, Vec3());
    audio->StopAllSounds(true);
    EXPECT_TRUE(audio->FadeOutKeys().count(loop));
    EXPECT_FALSE(audio->FadeOutKeys().count(ending));
    EXPECT_TRUE(audio->IsPlaying(loop)); // It fades; it is not cut
    EXPECT_TRUE(audio->IsPlaying(ending));
    EXPECT_TRUE(audio->IsPlaying(caldrune));
    EXPECT_FALSE(audio->IsPlaying(caldruneAtZero));
    EXPECT_FALSE(audio->IsPlaying(-1));
    // The loop is stopped through its component, which now holds a one-second fade delay and a
    // cleared play flag. The ending's component is untouched.
    const C_Sound* loopSound = objects.GetComponentOf<C_Sound>(loop);
    EXPECT_EQ(loopSound->fadeOutDelay, 1.0f);
    EXPECT_FALSE(loopSound->play);
    EXPECT_TRUE(objects.GetComponentOf<C_Sound>(ending)->play);
}

TEST_F(AudioManagerTest, StopAndReleaseAllSilencesEverythingAndForgetsFades)
{
    audio->PlayMusic("LoopMusic", 1);
    audio->PlaySfxAt("Tone", -1, Vec3());
    audio->QueueFadeOut(1);
    // Key 2 has no instance yet. Had this fade survived the release, the later start under key 2
    // would begin at 0 and not at 0.75.
    audio->QueueFadeIn(2);
    audio->StopAndReleaseAll();
    EXPECT_FALSE(audio->IsPlaying(1));
    EXPECT_FALSE(audio->IsPlaying(-1));
    EXPECT_TRUE(audio->FadeOutKeys().empty());
    EXPECT_TRUE(audio->FadeInKeys().empty());
    audio->PlayMusic("LoopMusic", 2);
    EXPECT_EQ(audio->GetVolume(2), 0.75f);
}

TEST_F(AudioManagerTest, EveryCallAfterShutdownIsANoOp)
{
    const int loop = MakeSound("BackgroundMusicLoop", Json::Value());
    audio->PlayMusic("LoopMusic", loop);
    audio->Shutdown();
    EXPECT_TRUE(audio->IsShutDown());
    EXPECT_FALSE(audio->IsPlaying(loop));
    audio->StopAllSounds(false);
    audio->StopAndReleaseAll();
    audio->OnLevelStart();
    // Had these two calls taken effect, the volumes would be 0.95 and 0.55. The checks at the end
    // expect 0.75 for both.
    audio->ChangeMusicVolume(0.2f);
    audio->ChangeSfxVolume(-0.2f);
    audio->SetPausedAll(true);
    audio->SetPausedAll(false);
    audio->DuckVolumes();
    audio->RestoreVolumes();
    audio->PlayMusic("LoopMusic", 1);
    audio->PlaySfxAt("Tone", -1, Vec3());
    audio->PlaySfx3D("Tone", 2, nullptr, true);
    audio->CreateEmptyInstance(3);
    audio->SetParameter(1, "Layer1", 1.0f);
    audio->SetListener(Vec3(), Vec3(), Vec3());
    audio->QueueFadeOut(1);
    audio->QueueFadeIn(1);
    audio->EndFadeOut(1);
    audio->StopAllSfx();
    audio->ReloadBanks();
    audio->Update(FRAME);
    // The component's own stop and the unloading of the objects must be as harmless after shutdown
    // as the direct calls.
    objects.GetComponentOf<C_Sound>(loop)->Stop();
    objects.UnloadAll();
    EXPECT_EQ(audio->musicVolume, 0.75f);
    EXPECT_EQ(audio->sfxVolume, 0.75f);
    EXPECT_FALSE(audio->IsPlaying(1));
    EXPECT_TRUE(audio->FadeOutKeys().empty());
    EXPECT_FALSE(audio->HasBank("Test"));
}

// [Layered music]

class AudioManager_layersTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        layered = MakeSound("BackgroundMusic9Layers", Json::Value());
        // OnLevelStart sets the layer states, so the changes to layer 1 come after it, and the
        // music starts last with the final states in place.
        audio->OnLevelStart();
        // Layer 1 would fade from the first bar; these tests start from silence.
        audio->layerStates[1] = LAYER_OFF;
        audio->layerGains[1] = 0.0f;
        audio->PlayMusic("Layered", layered);
        timeline.clear();
    }

    void Step()
    {
        // Recorded before the frame runs: the pair says which music time the next rendered sample
        // belongs to.
        timeline.push_back({OutputFrames(), audio->GetTimelinePosition(layered)});
        Frame(FRAME, false);
    }

    void StepUntil(int ms)
    {
        // Ends on the first step at or past ms, so it may overshoot by about one frame, 17 ms. The
        // target must stay below the 30000 ms loop end, where the timeline wraps.
        for (int i = 0; i < 5000 && audio->GetTimelinePosition(layered) < ms; ++i) Step();
    }

    // Timeline (ms) at an output frame, from the frame-by-frame record.
    int TimelineAt(int outputFrame) const
    {
        int ms = 0;
        for (const auto& [frame, position] : timeline)
        {
            // Entries are in output order, so the last one at or before the frame decides. With
            // (4800, 100) recorded at 48000 Hz, frame 5280 gives 100 + 480 * 1000 / 48000 = 110
            // ms.
            if (frame > outputFrame) break;
            ms = position + (outputFrame - frame) * 1000 / sampleRate;
        }
        return ms;
    }

    // The first 10 ms window from output frame start on where layer n sounds.
    int Onset(int n, int start) const
    {
        // 480 frames at 48000 Hz. Over 10 ms the Hann window's main lobe reaches 200 Hz to each
        // side, less than the 320 Hz between layers, so a neighbour is not taken for layer n.
        const int window = sampleRate / 100;
        for (int f = start; f + window <= OutputFrames(); f += window)
        {
            if (PowerAt(LAYER_HZ * n, f, window) > 1e-3) return f;
        }
        return -1;
    }

    // The layer is silent through the window that ends at the boundary and sounds within
    // the boundary's 50 ms window.
    void ExpectOnsetInWindow(int onset, int boundaryMs) const
    {
        const int window = sampleRate / 100;
        // The onset is the start of the first sounding window, so sound may begin anywhere inside
        // it. For a bar at 3750, a window from 3745 to 3755 passes, while one from 3735 to 3745 is
        // too early.
        EXPECT_GT(TimelineAt(onset + window), boundaryMs);
        EXPECT_LT(TimelineAt(onset), boundaryMs + 50);
    }

    double LayerPower(int n, int lastMs = 50) const
    {
        const int count = sampleRate * lastMs / 1000;
        return PowerAt(LAYER_HZ * n, OutputFrames() - count, count);
    }

    int layered = -1;
    std::vector<std::pair<int, int>> timeline; // (output frame, timeline ms) at each step
};

TEST_F(AudioManager_layersTest, LayersOneToSevenEnterOnTheBar)
{
    // Bars are 1875 ms long, so the next one begins at 3750, shortly after the request.
    StepUntil(3700);
    const int requested = OutputFrames();
    ActionRegistry registry;
    RegisterAudioActions(registry);
    registry.Invoke("TurnOnLayer3");
    StepUntil(4200);
    const int onset = Onset(3, requested);
    ASSERT_NE(onset, -1);
    ExpectOnsetInWindow(onset, 3750);
    EXPECT_EQ(audio->layerStates[3], LAYER_ON);
    // Layer 4 was not asked for. Its silence shows that the action touched one layer and that the
    // measurement keeps neighbours apart.
    EXPECT_EQ(Onset(4, requested), -1);
}

TEST_F(AudioManager_layersTest, LayerEightWaitsForTheFifteenSecondPhrase)
{
    StepUntil(3700);
    const int requested = OutputFrames();
    audio->layerStates[8] = LAYER_TURN_ON_REQUESTED;
    // Several bars pass on the way, such as 5625 and 13125, and the request must outlast them all.
    // The phrase boundary at 15000 is the eighth bar.
    StepUntil(14900);
    EXPECT_EQ(audio->layerStates[8], LAYER_TURN_ON_REQUESTED);
    StepUntil(15300);
    const int onset = Onset(8, requested);
    ASSERT_NE(onset, -1);
    ExpectOnsetInWindow(onset, 15000);
}

TEST_F(AudioManager_layersTest, LayerNineEntersAtOnce)
{
    StepUntil(3700);
    const int requested = OutputFrames();
    audio->layerStates[9] = LAYER_TURN_ON_REQUESTED;
    Step();
    for (int i = 0; i < 3; ++i) Step();
    const int onset = Onset(9, requested);
    ASSERT_NE(onset, -1);
    // The next bar is at 3750, so an onset before 3740 cannot have waited for it.
    EXPECT_LT(TimelineAt(onset), 3700 + 40);
    // Outside the dilation mode the ninth layer is asked out again at once.
    EXPECT_EQ(audio->layerStates[9], LAYER_TURN_OFF_REQUESTED);
    EXPECT_TRUE(audio->layerFading[9]);
}

TEST_F(AudioManager_layersTest, LayerTurnedOffFadesOverFourSeconds)
{
    audio->layerStates[5] = LAYER_TURN_ON_REQUESTED;
    StepUntil(1000);
    EXPECT_EQ(audio->layerStates[5], LAYER_ON);
    const double full = LayerPower(5);
    // Asked at about 1000 ms, but the fade starts on the next bar at 1875. Two seconds into a
    // four-second fade the gain is 0.5.
    audio->layerStates[5] = LAYER_TURN_OFF_REQUESTED;
    StepUntil(1875 + 2000);
    EXPECT_TRUE(audio->layerFading[5]);
    EXPECT_NEAR(audio->layerGains[5], 0.5f, 0.02f);
    const double half = LayerPower(5);
    EXPECT_LT(half, full * 0.9);
    EXPECT_GT(half, 0.0);
    // The fade ends at 5875. Stopping at 5975 puts the whole 50 ms that LayerPower measures after
    // that point.
    StepUntil(1875 + 4100);
    EXPECT_EQ(audio->layerStates[5], LAYER_OFF);
    EXPECT_FALSE(audio->layerFading[5]);
    EXPECT_LT(LayerPower(5), 1e-6);
}

TEST_F(AudioManager_layersTest, LevelStartFadesLayerOneFromTheFirstBar)
{
    StepUntil(100); // Past the bar the music starts on
    // This second call undoes what SetUp did to layer 1: the gain is 1 again and a turn-off is
    // pending. It is asked after bar 0, so it has to wait for 1875, between the two stops below.
    audio->OnLevelStart();
    EXPECT_EQ(audio->layerGains[1], 1.0f);
    EXPECT_EQ(audio->layerStates[1], LAYER_TURN_OFF_REQUESTED);
    StepUntil(1800);
    EXPECT_FALSE(audio->layerFading[1]);
    StepUntil(1900);
    EXPECT_TRUE(audio->layerFading[1]);
    EXPECT_LT(audio->layerGains[1], 1.0f);
}

TEST_F(AudioManager_layersTest, DilationMutesBusyLayersAndBringsInNine)
{
    // Requested at the very start, so both layers enter on the bar at 0 and are sounding by 500
    // ms.
    audio->layerStates[3] = LAYER_TURN_ON_REQUESTED;
    audio->layerStates[5] = LAYER_TURN_ON_REQUESTED;
    StepUntil(500);
    ASSERT_GT(LayerPower(3), 1e-3);
    audio->dilationMode = true;
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_LT(LayerPower(3), 1e-6);
    EXPECT_LT(LayerPower(5), 1e-6);
    EXPECT_GT(LayerPower(9), 1e-3);
    EXPECT_EQ(audio->layerStates[3], LAYER_ON); // Muted, not switched off
    // The test never asked for layer 2; this request comes from the dilation mode itself.
    EXPECT_EQ(audio->layerStates[2], LAYER_TURN_ON_REQUESTED);
    EXPECT_GT(audio->cutoff, 0.0f);
    audio->dilationMode = false;
    // Three steps are 50 ms, the span LayerPower looks at, so the muted layers must be back almost
    // at once, without waiting for a bar.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_GT(LayerPower(3), 1e-3);
    EXPECT_GT(LayerPower(5), 1e-3);
    EXPECT_TRUE(audio->rememberedLayers.empty());
    EXPECT_EQ(audio->layerStates[9], LAYER_TURN_OFF_REQUESTED);
    EXPECT_TRUE(audio->layerFading[9]);
}

TEST_F(AudioManagerTest, ActionMusicReturnsToTheLoopAfter29Seconds)
{
    // Both music objects exist before OnLevelStart and the action run, and the action music later
    // hands over to this key.
    const int loop = MakeSound("BackgroundMusicLoop", Json::Value());
    MakeSound("BackgroundMusicAction", Json::Value());
    audio->OnLevelStart();
    ActionRegistry registry;
    RegisterAudioActions(registry);
    registry.Invoke("ChangeToActionBackgroundMusic");
    EXPECT_TRUE(audio->actionTimerOn);
    // Stops five frames short of 29 s. The ten frames after it end five past, which leaves room
    // for rounding in the summed frame times.
    for (int i = 0; i < 29 * 60 - 5; ++i) Frame(FRAME, false);
    EXPECT_TRUE(audio->actionTimerOn);
    for (int i = 0; i < 10; ++i) Frame(FRAME, false);
    EXPECT_FALSE(audio->actionTimerOn);
    EXPECT_EQ(audio->currentMusicKey, loop);
    // The loop's component must carry the loop event's name again, besides its key being the
    // current music.
    EXPECT_EQ(objects.GetComponentOf<C_Sound>(loop)->audioName, "BackgroundLoop");
}
} // namespace
} // namespace audiotest
