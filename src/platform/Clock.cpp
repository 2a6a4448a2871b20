#include "platform/Clock.h"

#include <SDL.h>

int64_t SystemClock::Counter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
int64_t SystemClock::Frequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }
