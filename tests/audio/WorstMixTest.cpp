// The worst mix the game's own bank can make: every event of it started at once at full
// volume on the listener, the layered music with all nine layers in, rendered offline
// through the mixer and the output bus. Nothing may leave full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/AudioManager.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"
#include "platform/sound/SoundBus.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
constexpr float FRAME = 1.0f / 60.0f;
constexpr int FRAMES = 120;

std::vector<std::string> BankEvents()
{
    std::ifstream in(ASSETS + "sounds/Master.bank.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Json::Value bank = ParseJson(text);
    std::vector<std::string> names = bank["events"].getMemberNames();
    return names;
}
} // namespace

TEST(WorstMix, EveryEventAtOnceStaysInsideFullScale)
{
    Console::SetSink([](const std::string&) {});
    LevelManager levels;
    levels.assetRoot = ASSETS;
    ObjectManager objects;
    InputManager input;
    AudioManager audio(AudioOutput::Offline);
    audio.sfxVolume = 1.0f;
    audio.musicVolume = 1.0f;
    const std::vector<std::string> events = BankEvents();
    ASSERT_GT(events.size(), 50u) << "the generated bank is missing";
    int key = 1;
    for (const std::string& name : events)
    {
        audio.PlaySfxAt(name, key, audio.listenerPosition);
        for (int layer = 1; layer <= 9; ++layer) audio.SetParameter(key, "Layer" + std::to_string(layer), 1.0f);
        ++key;
    }
    const int perFrame = audio.System().GetSampleRate() / 60;
    std::vector<float> block(static_cast<size_t>(perFrame) * 2);
    float peak = 0.0f;
    double sum = 0.0;
    for (int f = 0; f < FRAMES; ++f)
    {
        audio.Update(FRAME);
        audio.System().RenderOffline(block.data(), perFrame);
        for (const float s : block)
        {
            peak = std::max(peak, std::fabs(s));
            sum += double(s) * s;
        }
    }
    const double rms = std::sqrt(sum / (double(FRAMES) * block.size()));
    std::printf("worst mix: %zu events, peak %.4f, rms %.4f\n", events.size(), peak, rms);
    EXPECT_LE(peak, 1.0f);
    EXPECT_LE(peak, SoundBus::CEILING * (1.0f + 1e-6f));
    EXPECT_GT(peak, 0.9f * SoundBus::CEILING); // The mix really was too loud for the bus to pass alone
    Console::SetSink({});
}
