#pragma once
// SoundDevice: the audio output and the mixer thread. The thread renders blocks through
// the given function and queues them on an SDL2 device (float32 stereo). It never runs
// ahead of the wall clock by more than the queue target, so the timelines keep real time
// even on a driver that swallows audio at any speed (SDL's dummy driver) or when no
// device opens at all (then the thread renders into nothing, at real time).
// The only user of SDL audio in the program.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class SoundDevice
{
public:
    using RenderFunction = std::function<void(float* out, int frames)>;

    SoundDevice() = default;
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the default device (falling back to the dummy driver) and starts the thread.
    // render is called from the mixer thread only. Returns the rate the mix must use.
    int Open(int sampleRate, RenderFunction render);
    void Close();
    bool HasOutput() const { return device != 0; }

private:
    void Run();
    bool OpenDevice(int sampleRate);

    static constexpr int BLOCK_FRAMES = 512;
    static constexpr int LEAD_MS = 40; // Queued audio kept ahead of the device

    RenderFunction render;
    std::thread thread;
    std::atomic<bool> running{false};
    std::uint32_t device = 0; // SDL_AudioDeviceID; 0 = no output
    bool subsystemUp = false; // SDL audio subsystem initialised by us
    int rate = 48000;
};
