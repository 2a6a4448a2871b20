
/*
 * Turns differences between counter readings into seconds. MeasureStep returns a step without
 * banking it: the caller adds it to pendingSeconds, which the code here only lowers. The newest
 * timer becomes the shared instance, and without a clock every measurement is 0.
 */
#include "core/FrameTimer.h"
#include "platform/Clock.h"

namespace
{
FrameTimer* instance = nullptr;
} // namespace

FrameTimer::FrameTimer(Clock* clock_) : clock(clock_)
{
    instance = this;
    if (!clock) return;
    lastCount = clock->Counter();
    const float frequency = static_cast<float>(clock->Frequency());
    // A frequency of 0 makes every step 0 instead of dividing by zero.
    secondsPerCount = frequency > 0.0f ? 1.0f / frequency : 0.0f;
}

FrameTimer::~FrameTimer()
{
    if (instance == this) instance = nullptr;
}

FrameTimer* FrameTimer::Instance() { return instance; }

float FrameTimer::TimeScale() { return instance ? instance->timeScale : 1.0f; }

float FrameTimer::MeasureStep()
{
    if (!clock) return 0.0f;
    const int64_t now = clock->Counter();
    float step = static_cast<float>(now - lastCount) * secondsPerCount;
    lastCount = now;
    if (step > MAX_STEP) step = STALL_STEP;
    return step;
}

float FrameTimer::Elapsed()
{
    if (!clock) return 0.0f;
    return static_cast<float>(clock->Counter() - lastCount) * secondsPerCount;
}

void FrameTimer::CapPending(int maxTicks)
{
    const double most = static_cast<double>(maxTicks) * TICK_SECONDS;
    if (pendingSeconds > most) pendingSeconds = most;
}

void FrameTimer::Restart()
{
    if (clock) lastCount = clock->Counter();
    pendingSeconds = 0.0;
}

void FrameTimer::Rest(float seconds)
{
    // A wait of 0.010 s sleeps 0.009 s and leaves 0.001 s to the caller.
    if (clock && seconds > SPIN_MARGIN) clock->Sleep(seconds - SPIN_MARGIN);
}
