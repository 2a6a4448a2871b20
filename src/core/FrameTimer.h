#pragma once
// FrameTimer: the engine's clock. lastCount is the single performance-counter reference that
// the main loop, the splash loop and the two fades measure against: each measurement reads
// the counter, stores it, and so no time is ever counted twice. Elapsed only looks, and Rest
// lets a loop that waits for its next frame sleep instead of polling the clock.
#include <cstdint>

class Clock;

class FrameTimer
{
public:
    explicit FrameTimer(Clock* clock);
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    static FrameTimer* Instance();
    // The running timer's timeScale; 1 without a timer.
    static float TimeScale();

    // Seconds since the last measurement of anyone; a step over 0.5 s counts as 1/60 s.
    float MeasureStep();
    // Seconds since the last measurement, without taking one.
    float Elapsed();
    // Sleeps through seconds but their last SPIN_MARGIN, which the caller spends polling so
    // that the frame starts on time; nothing when no more than that is left.
    void Rest(float seconds);

    float timeScale = 1.0f;       // Global time scale gameplay multiplies into its speeds
    float frameSeconds = 0.0f;    // Seconds accumulated for the update in progress
    int64_t lastCount = 0;        // Counter at the last measurement
    float secondsPerCount = 0.0f; // 1 / counter frequency, in float arithmetic

    static constexpr float MAX_STEP = 0.5f;           // Longer steps are stalls
    static constexpr float STALL_STEP = 1.0f / 60.0f; // What a stall counts as
    static constexpr float SPIN_MARGIN = 0.001f;      // Seconds; a sleeper may wake about this late

private:
    Clock* clock = nullptr; // Not owned
};
