// The sound component over the offline runtime: its play flag, one-shots and loops,
// variations, the ship and ending gates, boundary starts and stops, stop and fades.
#include <gtest/gtest.h>

#include "SoundTestBase.h"
#include "core/GameRandom.h"

namespace audiotest
{
namespace
{
using C_SoundTest = SoundTestBase;

// Drives C_Sound through Play, Stop, FadeOut and its public flags, then runs frames and reads the
// outcome from the audio manager, where the object's index is the key. Play and the flags only
// state a wish that the update inside Frame acts on, whereas Stop silences and FadeOut queues at
// once. Effects (modeSFX) also wait for an active object named "Character" unless forceOnce is
// set. Time passes only by frames, about 60 to the second, so the expected positions in
// milliseconds follow from frame counts.
TEST_F(C_SoundTest, PlayFlagDefaultsToOn)
{
    const int eager = MakeSound("Eager", R"({ "audioName": "LoopMusic" })");
    const int quiet = MakeSound("Quiet", R"({ "audioName": "LoopMusic", "play": false })");
    Frame();
    EXPECT_TRUE(audio->IsPlaying(eager));
    EXPECT_FALSE(audio->IsPlaying(quiet));
    EXPECT_TRUE(audio->MusicKeys().count(eager));
    Sound(quiet)->Play();
    Frame();
    EXPECT_TRUE(audio->IsPlaying(quiet));
}

TEST_F(C_SoundTest, EveryKeyStartsWithAnEmptyInstance)
{
    const int object = MakeSound("Any", R"({ "play": false })");
    // With no audioName and the play flag off, the key can still be asked for its state before
    // anything has been played on it.
    EXPECT_EQ(audio->GetPlaybackState(object), PlaybackState::Stopped);
    EXPECT_FALSE(HasLine("AUDIO: event 'Empty' not found"));
}

TEST_F(C_SoundTest, OneShotRequestedAgainRestartsOnlyWithForceStop)
{
    MakeObject("Character");
    const int object = MakeSound("Gun", R"({ "audioName": "Tone", "modeSFX": true })");
    for (int i = 0; i < 20; ++i) Frame();
    const int playedMs = audio->GetTimelinePosition(object);
    // Twenty frames are about 333 ms, so 250 leaves room for a late start.
    ASSERT_GT(playedMs, 250);
    Sound(object)->Play();
    Frame();
    EXPECT_TRUE(Sound(object)->playedOnce); // Swallowed
    // The refused request is used up while the tone runs on, so the position has moved forward
    // rather than back to the start.
    EXPECT_GT(audio->GetTimelinePosition(object), playedMs);
    Sound(object)->forceStop = true;
    Sound(object)->Play();
    Frame();
    // One frame after a restart the position is about 17 ms; a tone that had gone on would be far
    // above 40.
    EXPECT_LT(audio->GetTimelinePosition(object), 40);
    EXPECT_TRUE(audio->SfxKeys().count(object));
}

TEST_F(C_SoundTest, LoopingEffectRestartsAfterItEnds)
{
    MakeObject("Character");
    const int object = MakeSound("Engine", R"({ "audioName": "Tone", "modeSFX": true, "loop": true })");
    for (int i = 0; i < 70; ++i) Frame(); // The tone lasts one second
    EXPECT_TRUE(audio->IsPlaying(object));
    // Seventy frames are about 1167 ms, so a tone restarted after 1000 ms stands near 167 ms.
    EXPECT_LT(audio->GetTimelinePosition(object), 300);
}

TEST_F(C_SoundTest, VariationsAppendANumberAndKeepTheBaseName)
{
    MakeObject("Character");
    // A fixed seed makes the thirty draws the same on each run, so the check that both numbers
    // turn up cannot fail by chance.
    GameSrand(1);
    const int object = MakeSound(
        "Bang", R"({ "audioName": "Tone", "modeSFX": true, "forceStop": true, "diffVari": true, "numOfVari": 3 })");
    for (int i = 0; i < 30; ++i)
    {
        Sound(object)->Play();
        Frame();
        // The number goes on a copy of the name; kept in audioName it would pile up, as in
        // "Tone12".
        EXPECT_EQ(Sound(object)->audioName, "Tone");
    }
    EXPECT_TRUE(HasLine("AUDIO: event 'Tone1' not found"));
    EXPECT_TRUE(HasLine("AUDIO: event 'Tone2' not found"));
    // numOfVari is an exclusive bound: 3 gives the suffixes 1 and 2. The bank has none of these
    // events, so the log tells which names were tried.
    EXPECT_FALSE(HasLine("AUDIO: event 'Tone3' not found"));
}

TEST_F(C_SoundTest, EffectsWaitForTheShipButMusicDoesNot)
{
    const int effect = MakeSound("Gun", R"({ "audioName": "Tone", "modeSFX": true })");
    const int music = MakeSound("Music", R"({ "audioName": "LoopMusic" })");
    Frame();
    EXPECT_FALSE(audio->IsPlaying(effect));
    EXPECT_TRUE(audio->IsPlaying(music));
    // The gate leaves the request unspent, so the effect can still start once it opens.
    EXPECT_FALSE(Sound(effect)->playedOnce);
    const int ship = MakeObject("Character");
    objects.GetObject(ship)->active = false;
    Frame();
    EXPECT_FALSE(audio->IsPlaying(effect));
    // forceOnce lets one effect through and is used up.
    Sound(effect)->forceOnce = true;
    Frame();
    EXPECT_TRUE(audio->IsPlaying(effect));
    EXPECT_FALSE(Sound(effect)->forceOnce);
}

TEST_F(C_SoundTest, EndingStingerWaitsForTheEndMusic)
{
    const int endMusic = MakeSound("BackgroundMusicEnd", R"({ "audioName": "BackgroundEnd", "play": false })");
    const int stinger = MakeSound("BackgroundEnd", R"({ "audioName": "LoopMusic" })");
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(audio->IsPlaying(stinger));
    Sound(endMusic)->Play();
    Frame();
    EXPECT_TRUE(Sound(endMusic)->endMusicStarted);
    // The first frame sets endMusicStarted; this one gives the stinger an update that can see it.
    Frame();
    EXPECT_TRUE(audio->IsPlaying(stinger));
}

TEST_F(C_SoundTest, BoundaryStopFadesInTheFirstUpdatePastTheBar)
{
    const int object = MakeSound("Music", R"({ "audioName": "Layered", "loop": true })");
    RunUntilTimeline(object, 200);
    C_Sound* sound = Sound(object);
    sound->stopReferenceKey = object;
    sound->stopPeriod = 1400;
    sound->stopOnBoundary = true;
    int firedAt = -1;
    for (int i = 0; i < 200 && firedAt < 0; ++i)
    {
        // The position is read before the frame, so firedAt is what the update had to go on. If
        // the stop never fires, the loop ends after 200 frames with -1 and the first check fails.
        const int t = audio->GetTimelinePosition(object);
        Frame();
        if (audio->FadeOutKeys().count(object)) firedAt = t;
    }
    EXPECT_GE(firedAt, 1400);
    EXPECT_LT(firedAt, 1500);
    EXPECT_FALSE(Sound(object)->play);
}

TEST_F(C_SoundTest, BoundaryWithoutPeriodOrReferenceActsAtOnce)
{
    const int object = MakeSound("Music", R"({ "audioName": "LoopMusic", "play": false })");
    const int voice = MakeVoices("Voices", R"({ "maxcount": 1, "audioName": "Tone" })");
    ASSERT_EQ(Voices(voice)->voices[0].key, -1);
    audio->PlaySfxAt("Tone", -1, Vec3()); // Key -1 is a voice with a timeline of its own
    for (int i = 0; i < 10; ++i) Frame();
    C_Sound* sound = Sound(object);
    // A reference of -1 means none, even though a voice with that key is playing; otherwise the
    // start would wait for its 2000 ms bar.
    sound->startReferenceKey = -1;
    sound->startPeriod = 2000;
    sound->startOnBoundary = true;
    Frame();
    EXPECT_TRUE(sound->play);
    EXPECT_FALSE(sound->startOnBoundary);
    sound->stopReferenceKey = object;
    // Here the reference is real but a period of zero has no bar to wait for, so the stop acts in
    // the next frame.
    sound->stopPeriod = 0;
    sound->stopOnBoundary = true;
    Frame();
    EXPECT_FALSE(sound->stopOnBoundary);
    EXPECT_TRUE(audio->FadeOutKeys().count(object));
}

TEST_F(C_SoundTest, StopIsImmediateAndFadeOutQueues)
{
    const int object = MakeSound("Music", R"({ "audioName": "LoopMusic", "loop": true })");
    Frame();
    Sound(object)->Stop();
    EXPECT_FALSE(audio->IsPlaying(object));
    Frame();
    EXPECT_FALSE(audio->IsPlaying(object)); // The play flag went with it
    Sound(object)->Play();
    Frame();
    Sound(object)->FadeOut();
    EXPECT_TRUE(audio->FadeOutKeys().count(object));
    EXPECT_FALSE(Sound(object)->play);
    Frame();
    EXPECT_LT(audio->GetVolume(object), 0.75f);
}

TEST_F(C_SoundTest, DelayedFadeOutWaitsItsSeconds)
{
    const int object = MakeSound("Music", R"({ "audioName": "LoopMusic", "loop": true })");
    Frame();
    Sound(object)->fadeOutDelay = 0.5f;
    Sound(object)->delayedFadeOut = true;
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_FALSE(audio->FadeOutKeys().count(object));
    // 29 frames are about 0.483 s and 32 about 0.533 s, which keeps both checks clear of rounding
    // at the thirtieth.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(audio->FadeOutKeys().count(object));
}
} // namespace
} // namespace audiotest
