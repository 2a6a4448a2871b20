#pragma once
// Frustum: the six planes of a view-projection and the sphere tests the draws cull with.
//
// Each plane is (a, b, c, d) with (a, b, c) of unit length pointing out of the frustum: a
// point p is outside when a*p.x + b*p.y + c*p.z + d > 0. Order: PLANE_LEFT, PLANE_RIGHT,
// PLANE_NEAR, PLANE_FAR, PLANE_TOP, PLANE_BOTTOM. All planes are zero until the first Update,
// so nothing is culled. A plane without a normal (the far plane of a perspective with no far
// distance) is stored as NaN and never culls.
//
// The tests take a record's position, Euler angles (degrees) and scale, and the model's
// bounding sphere. The sphere is scaled by the largest scale axis for every axis and turned
// by the Euler angles whatever else rotates the record. A sphere that only touches a plane
// is inside. The record's cached plane (the one that culled it last) is tried first and is
// rewritten only when another plane culls it.
#include <array>

#include "core/MathTypes.h"

class C_Transform;
class Scene;

enum FrustumPlane : int
{
    PLANE_LEFT = 0,
    PLANE_RIGHT = 1,
    PLANE_NEAR = 2,
    PLANE_FAR = 3,
    PLANE_TOP = 4,
    PLANE_BOTTOM = 5,
};

class Frustum
{
public:
    static constexpr int PLANE_COUNT = 6;

    // The planes of a column-major view-projection matrix.
    void Update(const Mat4& viewProjection);

    // True when the object's bounding sphere lies entirely outside; uses and updates
    // transform.cullPlane.
    bool CullTransform(C_Transform& transform, const Scene& model) const;
    // The same for an instance record (position, rotation, scale, cullPlane).
    template <class Instance>
    bool CullInstance(Instance& instance, const Scene& model) const
    {
        return CullSphere(instance.position, instance.rotation, instance.scale, model, instance.cullPlane);
    }
    bool CullSphere(const Vec3& position, const Vec3& rotation, const Vec3& scale, const Scene& model,
                    int& cullPlane) const;

    // Signed distance of a point from a plane, positive outside.
    float Distance(int plane, const Vec3& point) const;

    std::array<Vec4, PLANE_COUNT> planes{};
};
