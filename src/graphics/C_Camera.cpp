#include "graphics/C_Camera.h"

#include "core/JsonRead.h"

void C_Camera::Load() { ReadFloat(config, "nearPlane", nearPlane); }

Mat4 C_Camera::CameraToWorld() const
{
    Mat4 result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c) result[4 * c + r] = view[4 * r + c];
    }
    // Translation: -R^T t, with t the view's translation column.
    for (int r = 0; r < 3; ++r)
    {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k) sum += result[4 * k + r] * view[12 + k];
        result[12 + r] = -sum;
    }
    return result;
}
