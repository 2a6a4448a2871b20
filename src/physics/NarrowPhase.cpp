// NarrowPhase: the primitive shape tests and the collider pair tests.
#include "physics/NarrowPhase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"

namespace
{
// A box push is five times the depth so that a sphere leaves a box within a few frames.
constexpr float OBB_PUSH_SCALE = 5.0f;
constexpr float INF = std::numeric_limits<float>::infinity();

Vec3 ToVec3(const Vec4& v) { return {v.x, v.y, v.z}; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The callers count on a zero vector coming back as zero: coinciding centres and collinear
// triangles are handled that way.
Vec3 Normalised(Vec3 v) { return v.Normalize(); }

// The velocity of an object's rigid body; zero without one.
Vec3 VelocityOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_RigidBody* body = om ? om->GetComponentOf<C_RigidBody>(object) : nullptr;
    return body ? body->velocity : Vec3();
}

// Coordinates of a world vector along the box's axes.
Vec3 ToBoxFrame(const ShapeOBB& box, const Vec3& v)
{
    // Only rotates, so a position must have the box centre subtracted first, while directions and
    // displacements go in as they are.
    return {Dot(ToVec3(box.axis0), v), Dot(ToVec3(box.axis1), v), Dot(ToVec3(box.axis2), v)};
}

// Two spheres at their displaced centres. Equal distance and radius sum is a touch with a
// zero push, as are coinciding centres; a non-finite centre fails the comparison.
bool SpheresOverlap(const ShapeSphere& a, const Vec3& va, const ShapeSphere& b, const Vec3& vb, Vec3& push)
{
    if (!BoundsTouch(a, va, b, vb)) return false;
    const Vec3 d = (a.Centre() + va) - (b.Centre() + vb);
    const float r = a.radius + b.radius;
    // The length is the overlap depth: radii 2 and 2 with centres 3 apart give a push of length 1,
    // directed from b to a.
    push = Normalised(d) * (r - std::sqrt(Dot(d, d)));
    return true;
}

// The separating-axis test of a sphere of squared radius rr at the origin against triangle
// A, B, C (already relative to the sphere's centre); true when some axis separates them.
bool TriangleSeparated(const Vec3& a, const Vec3& b, const Vec3& c, float rr)
{
    // The plane's axis. d is the plane's distance times the length of v, so comparing squares
    // avoids both the root and the division: distance 2, length 4 and rr 1 give 64 > 16,
    // separated. Collinear corners give 0 > 0 and are left to the tests below.
    const Vec3 v = Cross(b - a, c - a);
    const float d = Dot(a, v);
    if (d * d > rr * Dot(v, v)) return true;
    const float aa = Dot(a, a), ab = Dot(a, b), ac = Dot(a, c), bb = Dot(b, b), bc = Dot(b, c), cc = Dot(c, c);
    // The corner axes. A corner separates when it lies outside the sphere and the other two
    // project farther along its direction than it does itself.
    if (aa > rr && ab > aa && ac > aa) return true;
    if (bb > rr && ab > bb && bc > bb) return true;
    if (cc > rr && ac > cc && bc > cc) return true;
    // Each edge, with the corner opposite it.
    const auto edgeSeparates = [rr](const Vec3& p, const Vec3& q, const Vec3& opposite) {
        const Vec3 e = q - p;
        const float ee = Dot(e, e);
        // The point of the edge's line closest to the origin, scaled by ee to avoid a division.
        // For p (-1, 2, 0) and q (1, 2, 0), ee is 4 and qv is (0, 8, 0), four times the true point
        // (0, 2, 0). That is why rr is multiplied by ee twice below.
        const Vec3 qv = p * ee - e * (Dot(p, q) - Dot(p, p));
        const Vec3 rv = opposite * ee - qv;
        // The second condition asks that the opposite corner lie beyond the edge as seen from the
        // sphere; otherwise the triangle reaches back towards the centre and this axis proves
        // nothing.
        return Dot(qv, qv) > rr * ee * ee && Dot(qv, rv) > 0.0f;
    };
    return edgeSeparates(a, b, c) || edgeSeparates(b, c, a) || edgeSeparates(c, a, b);
}

// The slab of one box axis for the ray: entry and exit distances. A ray parallel to the slab
// lies in it everywhere (its faces included) or nowhere, an empty interval; dividing would
// give 0 / 0 for an origin on a face's plane, or infinities whose sign the zero's sign picks.
void Slab(float centre, float half, float origin, float direction, float& nearT, float& farT)
{
    if (direction == 0.0f)
    {
        const bool inside = std::fabs(origin - centre) <= half;
        // An infinite interval leaves the caller's running entry and exit untouched, while the
        // reversed one makes entry exceed exit and so forces a miss.
        nearT = inside ? -INF : INF;
        farT = inside ? INF : -INF;
        return;
    }
    const float t1 = (centre + half - origin) / direction;
    const float t2 = (centre - half - origin) / direction;
    // The direction's sign decides which face comes first. Centre 0, half 1, origin -3 and
    // direction 1 give t1 = 4 and t2 = 2, so entry 2 and exit 4.
    nearT = std::min(t1, t2);
    farT = std::max(t1, t2);
}

// Distance from a centre to the segment start .. start + segment, by where the centre
// projects: beyond the end, before the start, or between. Also gives the ray distance of
// that closest point.
float SegmentDistance(const Vec3& start, const Vec3& segment, const Vec3& centre, float& along)
{
    const Vec3 end = start + segment;
    const Vec3 u = Normalised(segment);
    // Signed distances past the end and past the start. For a segment of (10, 0, 0) from the
    // origin and a centre at (4, 3, 0) they are -6 and 4, so the closest point lies between: along
    // is 4 and the distance 3. A zero segment gives 0 for both and takes the first branch.
    const float tEnd = Dot(centre - end, u);
    const float tStart = Dot(centre - start, u);
    if (tEnd >= 0.0f && tStart >= 0.0f)
    {
        along = Length(segment);
        return Length(centre - end);
    }
    if (tEnd < 0.0f && tStart < 0.0f)
    {
        along = 0.0f;
        return Length(centre - start);
    }
    along = tStart;
    return Length(centre - start - u * tStart);
}
} // namespace

bool TestObbSphere(const ShapeOBB& box, const ShapeSphere& sphere, const Vec3& sphereDisplacement, Vec3& push)
{
    const Vec3 local = ToBoxFrame(box, sphere.Centre() + sphereDisplacement - box.Centre());
    const Vec3& h = box.halfExtents;
    Vec3 e;
    // What remains after clamping the centre to the box is the offset from the box's nearest
    // point; it is zero on each axis where the centre lies within the half extent.
    for (int k = 0; k < 3; ++k) e[k] = local[k] - std::min(std::max(local[k], -h[k]), h[k]);
    const float ee = Dot(e, e);
    // Written as a negated comparison so that a NaN distance counts as a miss.
    if (!UsableRadius(sphere.radius) || !(ee <= sphere.radius * sphere.radius)) return false;
    const Vec3 offset = ToVec3(box.axis0) * e.x + ToVec3(box.axis1) * e.y + ToVec3(box.axis2) * e.z;
    // With half extents of 1, radius 2 and a local centre of (2.5, 0, 0), e.x is 1.5, the depth
    // 0.5 and the push 2.5 along axis0.
    const Vec3 result = Normalised(offset) * ((sphere.radius - std::sqrt(ee)) * OBB_PUSH_SCALE);
    if (!Finite(result)) return false;
    push = result;
    return true;
}

bool TestMeshSphere(const ShapeMesh& mesh, const Vec3& meshDisplacement, const ShapeSphere& sphere,
                    const Vec3& sphereDisplacement, Vec3& push)
{
    // Cleared before any return, so a miss leaves a zero push; TestInstanceAgainstCollider still
    // reports a touch then and relies on this.
    push = Vec3();
    if (!UsableRadius(sphere.radius)) return false;
    const Vec3 c = sphere.Centre();
    const Vec3 lookAhead = c + sphereDisplacement;
    const float r = sphere.radius;
    const float rr = r * r;
    Vec3 normalSum;
    float depthSum = 0.0f;
    int touched = 0;
    for (const ShapeTriangle& t : mesh.triangles)
    {
        // Must come before the vertex reads below, which index the list unchecked.
        if (!mesh.InRange(t)) continue;
        const Vec3 p0 = mesh.worldVertices[t.i0] + meshDisplacement;
        const Vec3 p1 = mesh.worldVertices[t.i1] + meshDisplacement;
        const Vec3 p2 = mesh.worldVertices[t.i2] + meshDisplacement;
        // The corners are taken relative to the undisplaced centre because the separation test
        // puts the sphere at the origin.
        if (TriangleSeparated(p0 - c, p1 - c, p2 - c, rr)) continue;
        const Vec3 n = Normalised(Cross(p1 - p0, p2 - p0));
        // Negative while the sphere reaches through the plane: a centre 0.5 in front of it with
        // radius 2 gives -1.5.
        const float depth = Dot(n, lookAhead - p0) - r;
        if (n == Vec3() || !Finite(n) || !std::isfinite(depth)) continue;
        normalSum += n;
        depthSum += depth;
        ++touched;
    }
    if (touched == 0) return false;
    const float count = static_cast<float>(touched);
    // The mean of the unit normals, not renormalised, times the mean depth.
    const Vec3 result = (normalSum / count) * std::fabs(depthSum / count);
    if (!Finite(result)) return false;
    push = result;
    return true;
}

bool SegmentIntersectsSphere(const Vec3& start, const Vec3& segment, const Vec3& centre, const Vec3& centreDisplacement,
                             float radius)
{
    float along = 0.0f;
    return SegmentDistance(start, segment, centre + centreDisplacement, along) <= radius;
}

bool RaycastSphere(float& distance, const Vec3& origin, const Vec3& segment, float beamRadius, const Vec3& centre,
                   const Vec3& centreDisplacement, float radius)
{
    float along = 0.0f;
    // The beam's thickness is added to the sphere, so a beam of radius 0.5 meets a sphere of
    // radius 2 up to 2.5 from its axis. The negation turns a NaN distance into a miss.
    if (!(SegmentDistance(origin, segment, centre + centreDisplacement, along) <= radius + beamRadius)) return false;
    distance = along;
    return true;
}

bool SegmentIntersectsMesh(const ShapeMesh& mesh, const Vec3& start, const Vec3& direction, float length)
{
    const Vec3 end = start + direction * length;
    for (const ShapeTriangle& t : mesh.triangles)
    {
        if (!mesh.InRange(t)) continue;
        const Vec3& p0 = mesh.worldVertices[t.i0];
        const Vec3& p1 = mesh.worldVertices[t.i1];
        const Vec3& p2 = mesh.worldVertices[t.i2];
        if (!LineTriangleIntersect(start, end, p0, p1, p2)) continue;
        const Vec3 n = Normalised(Cross(p1 - p0, p2 - p0));
        // The distance along direction at which the triangle's plane is met. A direction parallel
        // to the plane divides by zero, and the infinite or NaN reach then fails the comparison
        // below.
        const float t0 = Dot(n, p0 - start) / Dot(n, direction);
        const Vec3 reach = direction * t0;
        // Strict, so a crossing exactly at length does not count. The first triangle that
        // qualifies ends the search, and it need not be the nearest.
        if (length * length > Dot(reach, reach)) return true;
    }
    return false;
}

bool SegmentIntersectsObb(const ShapeOBB& box, const Vec3& boxDisplacement, const Vec3& origin, const Vec3& direction,
                          float length)
{
    float distance = 0.0f;
    return RaycastObb(distance, box, 0.0f, boxDisplacement, origin, direction, length);
}

bool RaycastObb(float& distance, const ShapeOBB& box, float beamRadius, const Vec3& boxDisplacement, const Vec3& origin,
                const Vec3& direction, float length)
{
    const Vec3 lo = ToBoxFrame(box, origin - box.Centre());
    // Normalised again so that the slab distances are world units and can be compared with length.
    const Vec3 ld = Normalised(ToBoxFrame(box, direction));
    // The origin is already relative to the box centre, so the displacement alone gives the slab
    // centres.
    const Vec3 s = ToBoxFrame(box, boxDisplacement);
    const Vec3 h = box.halfExtents + Vec3(beamRadius, beamRadius, beamRadius);
    // Checked up front because std::min and std::max in the loop could silently drop a NaN.
    if (!Finite(lo) || !Finite(ld) || !Finite(s) || !Finite(h)) return false;
    float tMin = -INF;
    float tMax = INF;
    for (int k = 0; k < 3; ++k)
    {
        float nearT = 0.0f, farT = 0.0f;
        Slab(s[k], h[k], lo[k], ld[k], nearT, farT);
        // The ray is inside the box only while it is in all three slabs: the latest entry and the
        // earliest exit bound that stretch. Slabs 2 .. 4 and -1 .. 3 leave 2 .. 3.
        tMin = std::max(tMin, nearT);
        tMax = std::min(tMax, farT);
    }
    if (tMax < 0.0f || tMin > tMax)
    {
        distance = tMax;
        return false;
    }
    // Stored before the length check, so a box entered beyond length returns false with its entry
    // distance in place.
    distance = tMin;
    return tMin <= length;
}

bool TestColliderPair(const C_Collider& a, const C_Collider& b, bool& meshContact, Vec3& push)
{
    if (a.shapes.empty() || b.shapes.empty()) return false;
    const ShapeSphere* boundA = a.shapes[0].Sphere();
    const ShapeSphere* boundB = b.shapes[0].Sphere();
    if (!boundA || !boundB) return false;
    const Vec3 va = VelocityOf(a.owner);
    const Vec3 vb = VelocityOf(b.owner);
    if (!SpheresOverlap(*boundA, va, *boundB, vb, push)) return false;
    // With nothing but bounding spheres on both sides, the result and push of that stage are
    // final.
    if (a.shapes.size() < 2 && b.shapes.size() < 2) return true;

    // The bounding push must not survive into the detail stage, where a miss or an unsupported
    // pairing leaves zero. A side with a single entry takes part with its bounding sphere as the
    // detail.
    push = Vec3();
    const ShapeEntry& detailA = *DetailEntry(a.shapes);
    const ShapeEntry& detailB = *DetailEntry(b.shapes);
    if (detailA.kind == SHAPE_SPHERE && detailB.kind == SHAPE_OBB)
        return TestObbSphere(*detailB.Box(), *detailA.Sphere(), va, push);
    if (detailA.kind == SHAPE_OBB && detailB.kind == SHAPE_SPHERE)
        return TestObbSphere(*detailA.Box(), *detailB.Sphere(), vb, push);
    if (detailA.kind == SHAPE_SPHERE && detailB.kind == SHAPE_MESH)
    {
        if (!TestMeshSphere(*detailB.Mesh(), vb, *detailA.Sphere(), va, push)) return false;
        meshContact = true;
        return true;
    }
    if (detailA.kind == SHAPE_MESH && detailB.kind == SHAPE_SPHERE)
    {
        if (!TestMeshSphere(*detailA.Mesh(), va, *detailB.Sphere(), vb, push)) return false;
        meshContact = true;
        // TestMeshSphere gives the push of the sphere's owner, which is b in this order, while
        // mesh results are promised for a.
        push = -push;
        return true;
    }
    return false;
}

bool TestInstanceAgainstCollider(const InstanceCollider& inst, const Vec3& instVelocity, const C_Collider& c,
                                 bool& meshContact, Vec3& push)
{
    if (inst.shapes.empty() || c.shapes.empty()) return false;
    const ShapeSphere* instSphere = inst.shapes[0].Sphere();
    const ShapeSphere* bound = c.shapes[0].Sphere();
    if (!instSphere || !bound) return false;
    const Vec3 vc = VelocityOf(c.owner);
    if (!SpheresOverlap(*instSphere, instVelocity, *bound, vc, push)) return false;

    const ShapeEntry& detail = *DetailEntry(c.shapes);
    // The box has the last word: its miss cancels the touch, and its hit replaces the bounding
    // push.
    if (detail.kind == SHAPE_OBB) return TestObbSphere(*detail.Box(), *instSphere, instVelocity, push);
    // The instance is the sphere and the first party, so the mesh push needs no negation. A detail
    // sphere is not tested and keeps the bounding push.
    if (detail.kind == SHAPE_MESH && TestMeshSphere(*detail.Mesh(), vc, *instSphere, instVelocity, push))
        meshContact = true;
    return true;
}

bool TestInstancePair(const InstanceCollider& a, const Vec3& velocityA, const InstanceCollider& b,
                      const Vec3& velocityB, bool& meshContact, Vec3& push)
{
    (void)meshContact;
    if (a.shapes.empty() || b.shapes.empty()) return false;
    const ShapeSphere* sphereA = a.shapes[0].Sphere();
    const ShapeSphere* sphereB = b.shapes[0].Sphere();
    if (!sphereA || !sphereB) return false;
    // Both velocities come from the caller, so this pair test looks up no bodies.
    return SpheresOverlap(*sphereA, velocityA, *sphereB, velocityB, push);
}
