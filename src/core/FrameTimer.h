#pragma once
// FrameTimer: the engine's clock. lastCount is the single performance-counter reference that
// the main loop, the splash loop and the two fades measure against: each measurement reads
// the counter, stores it, and so no time is ever counted twice. Elapsed only looks, and Rest
// lets a loop that waits for its next frame sleep instead of polling the clock.
//
// Game time moves in ticks of TICK_SECONDS: the main loop banks the wall time it measures in
// pendingSeconds and runs one tick of the game for each whole tick banked, so the game plays
// the same at any frame rate. Every rate the game's data gives "per step" or "per frame"
// means per tick.
#include <cstdint>

class Clock;

inline constexpr float TICKS_PER_SECOND = 60.0f;
inline constexpr float TICK_SECONDS = 1.0f / TICKS_PER_SECOND; // The simulation's step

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
    // True when a whole tick is banked (within TICK_SLACK, the clock's rounding of a tick).
    bool TickDue() const { return pendingSeconds + TICK_SLACK >= TICK_SECONDS; }
    // Takes one banked tick.
    void TakeTick() { pendingSeconds -= TICK_SECONDS; }
    // Drops what is banked beyond maxTicks: the game slows down rather than spiral.
    void CapPending(int maxTicks);
    // Drops everything banked and starts measuring anew (after a level switch, whose load is
    // not game time).
    void Restart();
    // Sleeps through seconds but their last SPIN_MARGIN, which the caller spends polling so
    // that the frame starts on time; nothing when no more than that is left.
    void Rest(float seconds);

    float timeScale = 1.0f;       // Global time scale gameplay multiplies into its speeds
    float frameSeconds = 0.0f;    // Seconds the update in progress covers: TICK_SECONDS in a tick
    double pendingSeconds = 0.0;  // Wall time measured and not yet run as ticks
    int64_t lastCount = 0;        // Counter at the last measurement
    float secondsPerCount = 0.0f; // 1 / counter frequency, in float arithmetic

    static constexpr float MAX_STEP = 0.5f;           // Longer steps are stalls
    static constexpr float STALL_STEP = TICK_SECONDS; // What a stall counts as
    static constexpr double TICK_SLACK = 1e-5;        // Seconds: a counter's rounding of a tick
    static constexpr float SPIN_MARGIN = 0.001f;      // Seconds; a sleeper may wake about this late

private:
    Clock* clock = nullptr; // Not owned
};
