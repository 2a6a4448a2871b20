/*
 * Drives sound output from a thread of its own, which pulls blocks from the render function and
 * queues them on an SDL device. Open first closes whatever ran before, stores the rate and the
 * function, opens the device and starts the thread last, so Run finds them settled without a lock.
 * Close goes the other way round: it joins the thread before it closes the device that thread
 * queues on.
 */
#include "platform/sound/SoundDevice.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "core/Console.h"

SoundDevice::~SoundDevice() { Close(); }

bool SoundDevice::OpenDevice(int sampleRate)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemUp = true;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = BLOCK_FRAMES;
    SDL_AudioSpec have;
    SDL_zero(have);
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); // SDL converts to the device's format
    if (device != 0) return true;
    // SDL counts subsystem starts, so giving this one back lets the next attempt pick a driver
    // afresh, the dummy one included.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
    return false;
}

int SoundDevice::Open(int sampleRate, RenderFunction renderFunction)
{
    Close();
    rate = sampleRate;
    render = std::move(renderFunction);
    if (!OpenDevice(rate))
    {
        // No sound card or sound server: the dummy driver keeps the same code path.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!OpenDevice(rate)) Console::Error("Error | Sound : no audio device (" + std::string(SDL_GetError()) + ")");
    }
    // SDL opens a device paused; without this the queue would fill and not drain.
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    running = true;
    thread = std::thread(&SoundDevice::Run, this);
    return rate;
}

void SoundDevice::Close()
{
    if (thread.joinable())
    {
        running = false;
        thread.join();
    }
    if (device != 0)
    {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (subsystemUp)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp = false;
    }
}

void SoundDevice::Run()
{
    using Clock = std::chrono::steady_clock;
    std::vector<float> block(static_cast<size_t>(BLOCK_FRAMES) * 2);
    // At 48000 Hz a lead of 40 ms is 1920 frames.
    const long long leadFrames = static_cast<long long>(rate) * LEAD_MS / 1000;
    const Clock::time_point start = Clock::now();
    long long renderedFrames = 0;
    while (running)
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const long long dueFrames = static_cast<long long>(elapsed * rate) + leadFrames;
        const long long queuedFrames =
            device != 0 ? static_cast<long long>(SDL_GetQueuedAudioSize(device)) / (2 * sizeof(float)) : 0;
        // The clock test paces a driver that drains too fast, or no device at all; the queue test
        // holds back when the device runs slower than the clock.
        if (renderedFrames < dueFrames && queuedFrames < leadFrames)
        {
            render(block.data(), BLOCK_FRAMES);
            renderedFrames += BLOCK_FRAMES;
            if (device != 0)
            {
                SDL_QueueAudio(device, block.data(), static_cast<Uint32>(block.size() * sizeof(float)));
            }
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
