/*
 * Sorts both request lists in place; each sort derives one float key per item and leaves the NaN
 * handling to a shared comparison.
 */
#include "graphics/DrawRequests.h"

#include <algorithm>
#include <cmath>

namespace
{
// Strict weak order on floats with NaN after everything.
bool KeyBefore(float a, float b)
{
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// Only the z row of the view matrix is needed: a point 50 units ahead gives -50 and sorts before
// one 10 ahead at -10.
float ViewDepth(const Mat4& view, const Vec3& p) { return view[2] * p.x + view[6] * p.y + view[10] * p.z + view[14]; }
} // namespace

void SortTransparentItems(std::vector<TransparentItem>& items, const Mat4& view)
{
    std::sort(items.begin(), items.end(), [&view](const TransparentItem& a, const TransparentItem& b) {
        return KeyBefore(ViewDepth(view, a.position), ViewDepth(view, b.position));
    });
}

void SortUiItems(std::vector<UiDrawItem>& items)
{
    std::sort(items.begin(), items.end(),
              [](const UiDrawItem& a, const UiDrawItem& b) { return KeyBefore(a.position.z, b.position.z); });
}
