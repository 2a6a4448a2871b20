// Positional voices: their keys, requests and gates, the pool bound, the explosion budget
// and the release of the voices when the level unloads.
#include <gtest/gtest.h>

#include "SoundTestBase.h"

namespace audiotest
{
namespace
{
using C_SoundInstanceTest = SoundTestBase;

// Builds positional voices from JSON with MakeVoices, asks for them with RequestVoice and reads
// the outcome from the audio manager under the voice's key. A request only marks its voice as
// pending; a later Frame decides whether it starts, so a frame runs between asking and checking.
// Pending requests wait until an object named "Character" exists, which is why tests that expect
// sound make one. The key is the one link between the component's pool and the manager's playing
// state and effect keys.
TEST_F(C_SoundInstanceTest, VoiceKeysCountDownAcrossComponents)
{
    const int first = MakeVoices("A", R"({ "maxcount": 3, "audioName": "Tone" })");
    const int second = MakeVoices("B", R"({ "maxcount": 3, "audioName": "Tone" })");
    std::vector<int> keys;
    for (const int object : {first, second})
    {
        for (const SoundVoice& voice : Voices(object)->voices) keys.push_back(voice.key);
    }
    // The second component goes on where the first stopped: -1 to -3, then -4 to -6. Negative keys
    // stay apart from the object indices that C_Sound plays under.
    EXPECT_EQ(keys, (std::vector<int>{-1, -2, -3, -4, -5, -6}));
}

TEST_F(C_SoundInstanceTest, TwoRequestsOnOneVoiceStartOnceAtTheLastPosition)
{
    MakeObject("Character");
    const int object = MakeVoices("Swarm", R"({ "maxcount": 2, "audioName": "Suicide" })");
    C_SoundInstance* voices = Voices(object);
    // The first position is out of range; only the second, near one is used.
    voices->RequestVoice(0, Vec3(50000.0f * 5.0f, 0.0f, 0.0f));
    voices->RequestVoice(0, Vec3(10.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(audio->LimitedStarts("Suicide"), 1);
    EXPECT_TRUE(audio->IsPlaying(voices->voices[0].key));
    EXPECT_FALSE(voices->voices[0].pending);
}

TEST_F(C_SoundInstanceTest, RequestsWaitForTheShipAndUnmutedVoices)
{
    const int object = MakeVoices("Bullets", R"({ "maxcount": 4, "audioName": "Tone" })");
    C_SoundInstance* voices = Voices(object);
    for (int i = 0; i < 4; ++i) voices->RequestVoice(i, Vec3());
    Frame();
    // With no "Character" yet, the frame leaves the request standing instead of dropping it, so
    // the later frames need no new RequestVoice.
    EXPECT_TRUE(voices->voices[0].pending);
    MakeObject("Character");
    audio->muteVoices = true;
    Frame();
    EXPECT_TRUE(voices->voices[3].pending);
    audio->muteVoices = false;
    Frame();
    for (const SoundVoice& voice : voices->voices)
    {
        EXPECT_FALSE(voice.pending);
        EXPECT_TRUE(audio->IsPlaying(voice.key));
    }
}

TEST_F(C_SoundInstanceTest, RequestsOutsideThePoolAreRefused)
{
    const int object = MakeVoices("Bullets", R"({ "maxcount": 2 })");
    // A pool of 2 has indices 0 and 1, so 2 is the first one past its end.
    EXPECT_FALSE(Voices(object)->RequestVoice(2, Vec3()));
    EXPECT_FALSE(Voices(object)->RequestVoice(-1, Vec3()));
    EXPECT_TRUE(Voices(object)->RequestVoice(1, Vec3()));
    const int negative = MakeVoices("Odd", R"({ "maxcount": -5 })");
    EXPECT_TRUE(Voices(negative)->voices.empty());
    EXPECT_TRUE(HasLine("\"maxcount\" -5"));
}

TEST_F(C_SoundInstanceTest, TenRetiringInstancesSoundNineExplosions)
{
    MakeObject("Character");
    const int object = MakeVoices("Projectiles", R"({ "maxcount": 10, "audioName": "Explosion" })");
    C_SoundInstance* voices = Voices(object);
    for (int i = 0; i < 10; ++i)
    {
        // The budget is spent at the time of asking. The tenth CountExplosion answers false, so
        // voice 9 gets no request at all.
        if (audio->CountExplosion()) voices->RequestVoice(i, Vec3());
    }
    Frame();
    int sounding = 0;
    for (const SoundVoice& voice : voices->voices) sounding += audio->IsPlaying(voice.key);
    EXPECT_EQ(sounding, 9);
}

TEST_F(C_SoundInstanceTest, UnloadReleasesTheVoices)
{
    MakeObject("Character");
    const int object = MakeVoices("Bullets", R"({ "maxcount": 2, "audioName": "Tone" })");
    Voices(object)->RequestVoice(0, Vec3());
    Frame();
    // The key is copied out because Unload empties the vector, after which voices[0] no longer
    // exists.
    const int key = Voices(object)->voices[0].key;
    ASSERT_TRUE(audio->IsPlaying(key));
    Voices(object)->Unload();
    EXPECT_TRUE(Voices(object)->voices.empty());
    EXPECT_FALSE(audio->IsPlaying(key));
    EXPECT_FALSE(audio->SfxKeys().count(key));
}
TEST_F(C_SoundInstanceTest, StopNowSilencesAVoiceOnceAndLeavesItFreeToPlayAgain)
{
    MakeObject("Character");
    const int object = MakeVoices("Zaps", R"({ "maxcount": 2, "audioName": "Tone" })");
    C_SoundInstance* voices = Voices(object);
    voices->RequestVoice(0, Vec3());
    Frame();
    // This reference holds only while the vector keeps its elements; nothing below loads or
    // unloads the component.
    const SoundVoice& voice = voices->voices[0];
    ASSERT_TRUE(audio->IsPlaying(voice.key));
    voice.StopNow();
    EXPECT_FALSE(audio->IsPlaying(voice.key));
    // Stopping again, a voice that never played, or a key with nothing under it changes nothing.
    voice.StopNow();
    voices->voices[1].StopNow();
    audio->StopSound(voice.key);
    audio->ReleaseKey(voice.key);
    Frame();
    voices->RequestVoice(0, Vec3());
    Frame();
    EXPECT_TRUE(audio->IsPlaying(voice.key));
}
} // namespace
} // namespace audiotest
