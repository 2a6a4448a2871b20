/*
 * Passes SDL's performance counter through as signed values and sleeps the calling thread; zero,
 * negative or NaN seconds return at once.
 */
#include "platform/Clock.h"

#include <SDL.h>

#include <chrono>
#include <thread>

int64_t SystemClock::Counter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
int64_t SystemClock::Frequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }

void SystemClock::Sleep(float seconds)
{
    if (seconds > 0.0f) std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
}
