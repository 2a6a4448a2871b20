#pragma once
// Clock: the performance counter and its frequency. The game's one clock reference is the
// FrameTimer's lastCount; this only reads the counter. Tests drive a fake clock.
#include <cstdint>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual int64_t Counter() = 0;   // Counts since an arbitrary start
    virtual int64_t Frequency() = 0; // Counts per second
};

// The real counter (SDL's performance counter).
class SystemClock final : public Clock
{
public:
    int64_t Counter() override;
    int64_t Frequency() override;
};
