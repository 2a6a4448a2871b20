// The black-hole flag as the level script reads it: nothing reached without a boss, the
// boss registered last answers, and its going leaves no dangling view.
#include <gtest/gtest.h>

#include <memory>

#include "enemies/BlackHoleView.h"

namespace
{
class Hole : public BlackHoleView
{
public:
    bool reached = false;
    bool BlackHoleReached() const override { return reached; }
    void ClearBlackHoleReached() override { reached = false; }
};
} // namespace

TEST(BlackHoleView, WithNoBossTheHoleIsNeverReachedAndClearingDoesNothing)
{
    ASSERT_EQ(BlackHoleView::Instance(), nullptr);
    EXPECT_FALSE(BlackHoleReached());
    ClearBlackHoleReached();
    EXPECT_FALSE(BlackHoleReached());
}

TEST(BlackHoleView, TheBossRegisteredAnswersAndIsClearedUntilItGoes)
{
    auto hole = std::make_unique<Hole>();
    hole->reached = true;
    EXPECT_TRUE(BlackHoleReached());
    ClearBlackHoleReached();
    EXPECT_FALSE(hole->reached);
    hole->reached = true;
    hole.reset();
    EXPECT_EQ(BlackHoleView::Instance(), nullptr);
    EXPECT_FALSE(BlackHoleReached());
}
