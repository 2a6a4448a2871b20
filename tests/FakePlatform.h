#pragma once
// Fakes of the platform services for tests that run the main loop headless: a clock the
// test advances by hand (or that advances itself on every read, and on every sleep by the
// time asked for), a scripted message queue, a pad that records every motor setting and a
// screen cursor that records every warp.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Gamepad.h"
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

class FakeGamepad final : public Gamepad
{
public:
    using Motors = std::pair<int, int>; // Left, right

    bool GetState(GamepadState& out) override
    {
        if (!connected) return false;
        out = state;
        return true;
    }
    void SetVibration(uint16_t left, uint16_t right) override { motors.emplace_back(left, right); }

    // The last setting, (-1, -1) before any.
    Motors LastMotors() const { return motors.empty() ? Motors(-1, -1) : motors.back(); }

    bool connected = true;      // Answers polls
    GamepadState state;         // What a poll reads
    std::vector<Motors> motors; // Every setting, in order
};

class FakeCursor final : public Cursor
{
public:
    void GetCursorScreenPosition(int& outX, int& outY) const override
    {
        outX = x;
        outY = y;
    }
    void WarpCursorToScreen(int screenX, int screenY) override
    {
        warps.emplace_back(screenX, screenY);
        x = screenX;
        y = screenY;
    }

    int x = 0; // Where the cursor is, in screen pixels; a test moves it by hand
    int y = 0;
    std::vector<std::pair<int, int>> warps; // Every warp, in order
};
