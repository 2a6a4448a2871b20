// The weapon selection's search through the unlocked weapons, on a part of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ship/ShipWeaponWheel.h"

namespace
{
using Flags = std::vector<bool>;
} // namespace

// The search tests the candidate itself first, then moves by step and wraps at either end. With
// only weapon 1 unlocked, candidate 3 and step -1 visit 3, 2 and 1. Candidates may lie just
// outside the list: 4 wraps to 0 and -1 to 3.
TEST(ShipWeaponWheel, TheSearchWrapsBothWaysAndFindsNothingWhenAllAreLocked)
{
    struct Case
    {
        Flags flags;
        int candidate;
        int step;
        int expected;
    };
    const Flags none(4, false);
    const Case cases[] = {
        {{true, true, true, true}, 2, 1, 2},
        {{false, true, false, false}, 0, 1, 1},
        {{true, false, false, false}, 1, 1, 0},
        {{true, false, false, false}, 4, 1, 0},
        {{true, false, false, true}, -1, -1, 3},
        {{false, true, false, false}, 3, -1, 1},
        {{true, false, false, false}, -2, -1, 0}, // From -1 stepped back: wraps to the last weapon
        {none, 0, 1, -1},
        {none, -2, -1, -1},
    };
    ShipWeaponWheel wheel;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.flags) + " from " + std::to_string(c.candidate));
        wheel.unlockedWeapons = c.flags;
        EXPECT_EQ(wheel.FindUnlockedWeapon(c.candidate, c.step), c.expected);
    }
    // An empty list leaves no size to wrap by and must give -1, as a fully locked one does.
    wheel.unlockedWeapons.clear();
    EXPECT_EQ(wheel.FindUnlockedWeapon(0, 1), -1);
}
