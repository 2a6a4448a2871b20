#pragma once
// NarrowPhase: the geometric tests that decide whether two things touch, and the pair tests
// the colliders run every frame. All are pure functions of their arguments, except that the
// pair tests read the velocities of the objects' C_RigidBody through the object manager (an
// object without one counts as at rest).
//
// A velocity or "displacement" is a step of 1/60 s: the named shape is moved by it before
// testing, so a test looks one step ahead. A push is written only on a hit unless stated.
// Push conventions a caller relies on:
// - bounding-sphere stage: from the second party's displaced centre to the first's, length
//   the overlap depth; the push for the first argument;
// - TestObbSphere: from the box towards the sphere, five times the depth; the push for the
//   sphere's owner, whichever argument that is; a centre inside the box gives a zero push;
// - TestMeshSphere: the mean front normal of the touched triangles times the mean depth; the
//   push for the sphere's owner. TestColliderPair negates it when the mesh is the first
//   argument's, so a mesh result of a pair test is always the first argument's push; a mesh
//   hit sets meshContact, which a function only ever sets to true (the caller clears it).
// Non-finite input never gives a non-finite push: such a shape touches nothing. A mesh
// without triangles touches nothing; a triangle whose indices run past the vertex list, or
// whose corners are collinear (it has no front), is skipped.
#include <cmath>

#include "core/MathTypes.h"
#include "physics/Shape.h"

class C_Collider;
struct InstanceCollider;

// Whether a sphere of that radius can touch anything: not negative, and finite when squared.
inline bool UsableRadius(float r) { return r >= 0.0f && std::isfinite(r * r); }

// The bounding-sphere stage every pair test starts with, without its push: whether two
// spheres, each moved by its velocity, touch. A pair that fails it touches in no pair test,
// so a walk over many partners can rule them out with it before resolving anything else.
inline bool BoundsTouch(const ShapeSphere& a, const Vec3& va, const ShapeSphere& b, const Vec3& vb)
{
    if (!UsableRadius(a.radius) || !UsableRadius(b.radius)) return false;
    const Vec3 d = (a.Centre() + va) - (b.Centre() + vb);
    const float r = a.radius + b.radius;
    return Dot(d, d) <= r * r;
}

// Primitive tests.
bool TestObbSphere(const ShapeOBB& box, const ShapeSphere& sphere, const Vec3& sphereDisplacement, Vec3& push);
// The separating test uses the sphere's own centre; only the depth uses its displacement.
bool TestMeshSphere(const ShapeMesh& mesh, const Vec3& meshDisplacement, const ShapeSphere& sphere,
                    const Vec3& sphereDisplacement, Vec3& push);
// The closest point of the segment start .. start + segment to the displaced centre.
bool SegmentIntersectsSphere(const Vec3& start, const Vec3& segment, const Vec3& centre, const Vec3& centreDisplacement,
                             float radius);
// Whether the line through start along direction (unit) crosses a triangle within length of
// start; a crossing behind start counts too.
bool SegmentIntersectsMesh(const ShapeMesh& mesh, const Vec3& start, const Vec3& direction, float length);
bool SegmentIntersectsObb(const ShapeOBB& box, const Vec3& boxDisplacement, const Vec3& origin, const Vec3& direction,
                          float length);
// On a hit distance is the projection of the centre on the segment, clamped to 0 behind the
// start and to the segment's length beyond its end; a miss leaves it alone.
bool RaycastSphere(float& distance, const Vec3& origin, const Vec3& segment, float beamRadius, const Vec3& centre,
                   const Vec3& centreDisplacement, float radius);
// Slab test against the box grown by beamRadius. distance is the entry distance on a hit
// (negative from inside the box) and the exit distance on a miss (negative when the box lies
// behind). A slab the direction runs parallel to is all or nothing. Non-finite input misses
// and leaves distance alone.
bool RaycastObb(float& distance, const ShapeOBB& box, float beamRadius, const Vec3& boxDisplacement, const Vec3& origin,
                const Vec3& direction, float length);

// Pair tests. Each needs at least one shape entry on both sides; an empty list misses.
// The collider pair is strict: two detail spheres, two non-sphere details or a failed detail
// test give no contact; two sphere-only colliders touch on their bounding spheres.
bool TestColliderPair(const C_Collider& a, const C_Collider& b, bool& meshContact, Vec3& push);
// The instance side is its bounding sphere. Touching on the bounding spheres counts unless
// the collider's detail box says otherwise; against a mesh detail, meshContact tells whether
// the mesh itself was touched (the push is zero when it was not).
bool TestInstanceAgainstCollider(const InstanceCollider& inst, const Vec3& instVelocity, const C_Collider& c,
                                 bool& meshContact, Vec3& push);
// Bounding spheres only; meshContact is never set.
bool TestInstancePair(const InstanceCollider& a, const Vec3& velocityA, const InstanceCollider& b,
                      const Vec3& velocityB, bool& meshContact, Vec3& push);
