/*
 * Extracts six outward-facing planes from a view-projection matrix and tests scaled bounding
 * spheres against them. The tests read only the stored planes, so Update has to run after a camera
 * change and before the culling that depends on it. Object and instance tests both end in
 * CullSphere, which places the sphere in the world and compares its radius with Distance, stopping
 * at the first plane that has it wholly outside. That plane's index stays in the caller's record
 * to shorten the next test.
 */
#include "graphics/Frustum.h"

#include <algorithm>
#include <limits>

#include "core/C_Transform.h"
#include "core/MathHelpers.h"
#include "graphics/Scene.h"

namespace
{
// Row r of a column-major matrix.
Vec4 Row(const Mat4& m, int r) { return Vec4(m[r], m[4 + r], m[8 + r], m[12 + r]); }

Vec4 Add(const Vec4& a, const Vec4& b) { return Vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
Vec4 Sub(const Vec4& a, const Vec4& b) { return Vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
Vec4 Neg(const Vec4& a) { return Vec4(-a.x, -a.y, -a.z, -a.w); }

// Unit normal; a plane without a normal lies at infinity and must never cull, which NaN
// guarantees (no comparison with it is true).
Vec4 Normalised(const Vec4& p)
{
    const float length = Length(Vec3(p.x, p.y, p.z));
    if (length == 0.0f)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return Vec4(nan, nan, nan, nan);
    }
    return Vec4(p.x / length, p.y / length, p.z / length, p.w / length);
}
} // namespace

void Frustum::Update(const Mat4& viewProjection)
{
    const Vec4 row0 = Row(viewProjection, 0);
    const Vec4 row1 = Row(viewProjection, 1);
    const Vec4 row2 = Row(viewProjection, 2);
    const Vec4 row3 = Row(viewProjection, 3);
    // In clip space a point is inside the left edge while x + w >= 0. Row 0 yields x and row 3
    // yields w, so the negated sum is positive just outside; the other five planes follow the same
    // pattern.
    planes[PLANE_LEFT] = Normalised(Neg(Add(row3, row0)));
    planes[PLANE_RIGHT] = Normalised(Sub(row0, row3));
    planes[PLANE_NEAR] = Normalised(Neg(Add(row3, row2)));
    planes[PLANE_FAR] = Normalised(Sub(row2, row3));
    planes[PLANE_TOP] = Normalised(Sub(row1, row3));
    planes[PLANE_BOTTOM] = Normalised(Neg(Add(row3, row1)));
}

float Frustum::Distance(int plane, const Vec3& point) const
{
    const Vec4& p = planes[plane];
    return p.x * point.x + p.y * point.y + p.z * point.z + p.w;
}

bool Frustum::CullTransform(C_Transform& transform, const Scene& model) const
{
    return CullSphere(transform.position, transform.rotation, transform.scale, model, transform.cullPlane);
}

bool Frustum::CullSphere(const Vec3& position, const Vec3& rotation, const Vec3& scale, const Scene& model,
                         int& cullPlane) const
{
    // The largest axis keeps the sphere around a stretched model: scale (1, 3, 2) turns a radius
    // of 2 into 6.
    const float s = std::max({scale.x, scale.y, scale.z});
    const float radius = model.sphereRadius * s;
    // Most models are centred on their origin: the rotation (six sines and cosines) is then
    // not needed.
    const Vec3 offset = model.sphereCentre * s;
    const Vec3 centre = offset == Vec3() ? position : position + EulerToMatrix(rotation).TransformDirection(offset);

    // The range check comes before the index is used on planes; a value outside 0..5 simply means
    // nothing is cached.
    const bool cachedValid = cullPlane >= 0 && cullPlane < PLANE_COUNT;
    if (cachedValid && radius < Distance(cullPlane, centre)) return true;
    for (int plane = 0; plane < PLANE_COUNT; ++plane)
    {
        if (cachedValid && plane == cullPlane) continue;
        if (radius < Distance(plane, centre))
        {
            cullPlane = plane;
            return true;
        }
    }
    return false;
}
