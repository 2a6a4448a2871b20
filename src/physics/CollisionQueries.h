#pragma once
// CollisionQueries: the direct questions gameplay asks the collision system. Sweeps and
// sphere overlaps against one object or instance, beam casts against one collider or
// instance, a ray against every collider of some tags, the objects of a map inside a sphere,
// and whether a spot is free for a spawned object.
//
// Every query reads the shapes as the colliders last refreshed them (world space), the
// collision manager's maps, and through the object manager the active flags, transform
// positions and rigid-body velocities. None changes anything. A velocity or displacement
// is a step of 1/60 s: where a query compares an end position, the target is taken one step
// ahead (its centre plus its velocity). An object without a rigid body is at rest.
//
// What the answers promise:
// - A target without a C_Collider is never hit, overlapped or cast against.
// - An empty shape list is a hit for the sweeps and the overlaps (every shape, of none, is
//   hit), and no hit for the beam casts.
// - The tag ray and IsPositionOccupied walk whole maps in ascending object index, not the
//   octree; the tag ray rejects an object whose position lies behind its origin before any
//   shape test, even when its sphere reaches in front.
// - A mesh crossing behind the sweep's start counts (SegmentIntersectsMesh).
#include <vector>

#include "core/MathTypes.h"
#include "physics/CollisionManager.h"

class C_Collider;
struct InstanceCollider;

// One found collider: an object, and the instance within it (-1 for the whole object).
struct ColliderRef
{
    int object = -1;
    int instance = -1;
};

// A point (radius 0) or a sphere moving from start to start + displacement against target:
// true when every shape of its collider is hit. Spheres: overlap at the start or at the
// end with the target a step ahead; radius 0 tests the segment against the advanced sphere.
// Boxes: the end point inside the box. Meshes: the segment crosses a triangle.
bool SweepAgainstObject(const Vec3& start, const Vec3& displacement, float radius, int target);
// The same over one instance's shapes with its velocity given.
bool SweepAgainstInstance(const Vec3& start, const Vec3& displacement, const InstanceCollider& inst,
                          const Vec3& velocity, float radius);

// True when no sphere of the target's collider is missed, both at the start and at the end
// seen from the target (centre + displacement - target velocity). Boxes and meshes are
// skipped, so a list without spheres overlaps.
bool SphereOverlapsObject(const Vec3& centre, float radius, const Vec3& displacement, int target);
bool SphereOverlapsInstance(const Vec3& centre, float radius, const Vec3& displacement, const InstanceCollider& inst,
                            const Vec3& velocity);

// A beam of beamRadius from origin along direction (unit) for length against one collider
// moved by targetDisplacement: its bounding sphere when that is its only shape, else its
// detail box; a sphere or mesh detail is never hit. distance is written on a hit only.
bool RaycastCollider(float& distance, const C_Collider& collider, const Vec3& targetDisplacement, const Vec3& origin,
                     const Vec3& direction, float beamRadius, float length);
// The instance's bounding sphere.
bool RaycastInstance(float& distance, const InstanceCollider& inst, const Vec3& targetDisplacement, const Vec3& origin,
                     const Vec3& direction, float beamRadius, float length);

// A ray against every active collider with a rigid body in the maps of the tags, in the
// order given, each map by MapOfTag; the first hit answers. direction need not be unit.
bool RaycastTags(const Vec3& origin, const Vec3& direction, float length, std::vector<int> tags);
// RaycastTags over the tags 0 to 6 less the first occurrence of each excluded tag. Tag -1 is
// never among them and tags 3 to 6 read the empty map, so only tags 0, 1 and 2 can be hit.
bool RaycastExcludingTags(const Vec3& origin, const Vec3& direction, float length, std::vector<int> excluded);

// The active objects of map whose collider the sphere overlaps, in ascending index, each
// with instance -1.
std::vector<ColliderRef> FindObjectsInSphere(const Vec3& centre, float radius, const Vec3& displacement,
                                             const ColliderMap& map);

// Whether the object, with its own bounding sphere placed at position, would overlap an
// active, enabled collider of tags 0, 1 or 2 other than itself. False for an object without
// a collider or with an empty shape list; tag -1 and instanced colliders never occupy.
bool IsPositionOccupied(int object, const Vec3& position);
