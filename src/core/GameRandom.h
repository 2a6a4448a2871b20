#pragma once
// GameRandom: the game's one random generator, 15 bits wide (0..32767) like the C library
// the game was tuned on. Every random draw of the game goes through GameRand(), including
// "GameRand() % n", so that ranges written as r / 32767 stay in [0, 1] on every platform.
// Classic LCG: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF; seed 1.
#include <cstdint>

constexpr int GAME_RAND_MAX = 32767;

int GameRand();                // Next value in 0..32767
void GameSrand(uint32_t seed); // Restart the sequence
float GameRand01();            // GameRand() / 32767, in [0, 1]
