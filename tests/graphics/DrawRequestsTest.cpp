// The request lists' sorting: transparent requests farthest first by view depth, interface
// requests by z, and NaN keys after every number so the order stays defined.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/MathHelpers.h"
#include "graphics/DrawRequests.h"

namespace
{
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(DrawRequests, TransparentFarthestFirstWithNanLast)
{
    // A camera at (0, 0, 10) looking down -z: depth is z - 10, so smaller z is farther.
    const Mat4 view = LookAtMatrix(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
    std::vector<TransparentItem> items;
    const float zs[] = {5.0f, NOT_A_NUMBER, -20.0f, 0.0f, NOT_A_NUMBER, 8.0f, -3.0f};
    for (int i = 0; i < 7; ++i) items.push_back({i, -1, Vec3(1.0f, 2.0f, zs[i]), TRANSPARENT_BILLBOARD});
    SortTransparentItems(items, view);
    const int expected[] = {2, 6, 3, 0, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(items[i].object, expected[i]) << i;
    EXPECT_TRUE(std::isnan(items[5].position.z));
    EXPECT_TRUE(std::isnan(items[6].position.z));
}

TEST(DrawRequests, InterfaceByZWithNanLast)
{
    std::vector<UiDrawItem> items;
    const float zs[] = {0.5f, NOT_A_NUMBER, -1.0f, 2.0f, 0.0f};
    for (int i = 0; i < 5; ++i) items.push_back({i, Vec3(0.0f, 0.0f, zs[i])});
    SortUiItems(items);
    const int expected[] = {2, 4, 0, 3, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(items[i].object, expected[i]) << i;
}

TEST(DrawRequests, AllNanAndEmptyListsSortSafely)
{
    std::vector<UiDrawItem> none;
    SortUiItems(none);
    std::vector<UiDrawItem> items(40, UiDrawItem{1, Vec3(0.0f, 0.0f, NOT_A_NUMBER)});
    items.push_back({7, Vec3(0.0f, 0.0f, 3.0f)});
    SortUiItems(items);
    EXPECT_EQ(items.front().object, 7);
}
