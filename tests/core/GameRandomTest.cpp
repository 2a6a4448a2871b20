#include <gtest/gtest.h>

#include "core/GameRandom.h"

// The generator is fixed: data tuned on these draws must see the same ones.
TEST(GameRandom, ClassicSequenceFromSeedOne)
{
    GameSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int value : expected) EXPECT_EQ(GameRand(), value);
}
