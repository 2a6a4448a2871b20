#pragma once
// Fakes of the platform services for tests that run the main loop headless: a clock the
// test advances by hand (or that advances itself on every read, and on every sleep by the
// time asked for) and a scripted message queue.
#include <cstdint>
#include <deque>

#include "platform/Clock.h"
#include "platform/MessagePump.h"

class FakeClock final : public Clock
{
public:
    static constexpr int64_t FREQUENCY = 1000000; // Counts per second (microseconds)

    int64_t Counter() override
    {
        const int64_t now = counter;
        counter += autoAdvance;
        return now;
    }
    int64_t Frequency() override { return FREQUENCY; }

    // Records the sleep; it takes no time unless sleepAdvances is set.
    void Sleep(float seconds) override
    {
        ++sleeps;
        slept += seconds;
        if (sleepAdvances) Advance(seconds);
    }

    void Advance(double seconds) { counter += static_cast<int64_t>(seconds * FREQUENCY); }
    void SetAutoAdvance(double seconds) { autoAdvance = static_cast<int64_t>(seconds * FREQUENCY); }

    int64_t counter = 0;        // Current count
    int64_t autoAdvance = 0;    // Added after every read
    bool sleepAdvances = false; // A sleep moves the counter by the time asked for
    int sleeps = 0;             // Sleep calls so far
    double slept = 0.0;         // Seconds asked for by all of them
};

class FakePump final : public MessagePump
{
public:
    bool PeekMessage(WinMessage& out) override
    {
        if (queue.empty()) return false;
        out = queue.front();
        queue.pop_front();
        return true;
    }
    void PostQuit() override { queue.push_back(WinMessage{WM_QUIT, 0, 0}); }

    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) { queue.push_back({message, wParam, lParam}); }
    void Key(int vk, bool down) { Post(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uint64_t>(vk)); }

    std::deque<WinMessage> queue; // Messages not yet taken
};
