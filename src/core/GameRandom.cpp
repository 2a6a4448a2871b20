#include "core/GameRandom.h"

namespace
{
// Single game thread: the generator's state is the one shared sequence of the run.
uint32_t& RandomState()
{
    static uint32_t state = 1;
    return state;
}
} // namespace

int GameRand()
{
    uint32_t& state = RandomState();
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void GameSrand(uint32_t seed) { RandomState() = seed; }

float GameRand01() { return static_cast<float>(GameRand()) / static_cast<float>(GAME_RAND_MAX); }
