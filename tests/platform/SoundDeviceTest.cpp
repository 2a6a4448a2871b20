// The mixer thread on a real SDL device (the dummy driver, as on machines without sound):
// timelines advance in step with the wall clock, and release joins the thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound/SoundSystem.h"
#include "SoundTestFiles.h"

using namespace soundtest;

TEST(SoundDevice, DummyDriverTimelinesKeepRealTime)
{
    ScratchFolder folder("sounddevice");
    WriteFile(folder.Root() + "tone.wav", WavBytes(Sine(440.0, 500), 1, 16));
    WriteFile(
        folder.Root() + "Device.bank.json",
        R"({ "events": { "Loop": { "loop": { "start_ms": 0, "end_ms": 60000 }, "tracks": [ { "file": "tone.wav", "repeat": true } ] } } })");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    SoundSystem system;
    SoundSystem::Create(system);
    ASSERT_EQ(system.Initialize(32), SoundResult::Ok);
    system.SetSoundRoot(folder.Root());
    Bank bank;
    ASSERT_EQ(system.LoadBankFile(folder.Root() + "Device.bank.json", 0, bank), SoundResult::Ok);
    EventDescription description;
    system.GetEvent("event:/Loop", description);
    EventInstance loop;
    description.CreateInstance(loop);
    loop.Start();
    system.Update();
    const auto start = std::chrono::steady_clock::now();

    int timeline = 0;
    double elapsedMs = 0.0;
    while (elapsedMs < 5000.0 && timeline < 300)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        system.Update();
        loop.GetTimelinePosition(timeline);
        elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    EXPECT_GE(timeline, 300);
    // Never more than the queue lead (plus a block) ahead of the clock, whatever the driver does.
    EXPECT_LE(timeline, elapsedMs + 100.0);

    EXPECT_EQ(system.Release(), SoundResult::Ok);
    PlaybackState state = PlaybackState::Playing;
    loop.GetPlaybackState(state);
    EXPECT_EQ(state, PlaybackState::Stopped);
}
