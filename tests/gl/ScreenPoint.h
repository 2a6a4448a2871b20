#pragma once
// Where a world point lands in a window of the given size through a view-projection matrix
// (column-major), in window pixels from the bottom-left, as glReadPixels counts them.
#include "core/MathTypes.h"

struct ScreenPoint
{
    int x = 0;
    int y = 0;
};

inline ScreenPoint ProjectToWindow(const Mat4& vp, const Vec3& world, int width, int height)
{
    float clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = vp[row] * world.x + vp[4 + row] * world.y + vp[8 + row] * world.z + vp[12 + row];
    return {static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width)),
            static_cast<int>((clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(height))};
}
