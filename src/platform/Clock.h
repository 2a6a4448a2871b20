#pragma once
// Clock: the performance counter and its frequency, and a sleep. The game's one clock
// reference is the FrameTimer's lastCount; this only reads the counter. A sleep may end
// early or late; callers measure afterwards. Tests drive a fake clock.
//
// Interface changes:
// 2026-12-26 Before: Counter and Frequency only. After: Sleep(seconds) as well.
#include <cstdint>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual int64_t Counter() = 0;         // Counts since an arbitrary start
    virtual int64_t Frequency() = 0;       // Counts per second
    virtual void Sleep(float seconds) = 0; // Gives the processor away for about that long
};

// The real counter (SDL's performance counter).
class SystemClock final : public Clock
{
public:
    int64_t Counter() override;
    int64_t Frequency() override;
    void Sleep(float seconds) override;
};
