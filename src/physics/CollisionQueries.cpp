// CollisionQueries: sweeps, overlaps, beam casts and map walks for gameplay code.
#include "physics/CollisionQueries.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/NarrowPhase.h"

namespace
{
// The tags a spawned object can be blocked by, in the order they are walked.
constexpr int OCCUPYING_TAGS[] = {TAG_MAINSHIP, TAG_ASTEROIDS, TAG_ENEMY};
// Every tag the excluding ray starts from; 3 to 6 read the never-filled map.
constexpr int ALL_RAY_TAGS[] = {0, 1, 2, 3, 4, 5, 6};

C_RigidBody* BodyOf(int object)
{
    // A missing manager and a missing component both come back as null, so callers have one case
    // to check.
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_RigidBody>(object) : nullptr;
}

C_Collider* ColliderOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_Collider>(object) : nullptr;
}

Vec3 VelocityOf(int object)
{
    const C_RigidBody* body = BodyOf(object);
    // A target without a rigid body counts as at rest instead of failing the query.
    return body ? body->velocity : Vec3();
}

bool IsActive(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om ? om->GetObject(object) : nullptr;
    return o && o->active;
}

// Whether point lies in the box, each coordinate along the box's axes within its half size.
bool PointInBox(const ShapeOBB& box, const Vec3& point)
{
    const Vec3 d = point - box.Centre();
    const Vec4* axes[] = {&box.axis0, &box.axis1, &box.axis2};
    for (int k = 0; k < 3; ++k)
    {
        const Vec4& a = *axes[k];
        // Projects the offset on each axis, which measures a true distance only while the axes
        // have unit length. The faces belong to the box: with a half size of 2, a projection of -2
        // is inside. The negated test also rejects NaN.
        if (!(std::fabs(a.x * d.x + a.y * d.y + a.z * d.z) <= box.halfExtents[k])) return false;
    }
    return true;
}

bool SweepHitsEntry(const ShapeEntry& entry, const Vec3& s, const Vec3& d, const Vec3& velocity, float radius)
{
    if (const ShapeSphere* sphere = entry.Sphere())
    {
        const Vec3 c = sphere->Centre();
        // A point is tested along its whole path, whereas a sphere with a radius is compared only
        // at the two ends of the step.
        if (radius == 0.0f) return SegmentIntersectsSphere(s, d, c, velocity, sphere->radius);
        const float reach = sphere->radius + radius;
        // The second test pairs the end of the sweep with the target a step ahead. With s at 0, d
        // of 10 along x, a resting sphere at x = 12 and radii 2 and 1, the start is 12 away but
        // the end only 2, within the reach of 3.
        return Length(c - s) <= reach || Length(c + velocity - (s + d)) <= reach;
    }
    // Only the end point matters for a box; radius and velocity do not enter this test.
    if (const ShapeOBB* box = entry.Box()) return PointInBox(*box, s + d);
    // Normalize changes the vector in place, so it works on a copy and the step's length is still
    // taken from d.
    Vec3 direction = d;
    // Whatever is neither sphere nor box is taken to be a mesh and dereferenced without a check,
    // so a new kind of shape needs its own branch above.
    return SegmentIntersectsMesh(*entry.Mesh(), s, direction.Normalize(), Length(d));
}

bool SweepHitsAll(const std::vector<ShapeEntry>& shapes, const Vec3& s, const Vec3& d, const Vec3& velocity,
                  float radius)
{
    // Stops at the first shape that is missed, so a bounding sphere at the front of the list
    // spares the costlier box and mesh tests behind it.
    return std::all_of(shapes.begin(), shapes.end(),
                       [&](const ShapeEntry& e) { return SweepHitsEntry(e, s, d, velocity, radius); });
}

bool OverlapsAllSpheres(const std::vector<ShapeEntry>& shapes, const Vec3& c0, float radius, const Vec3& d,
                        const Vec3& velocity)
{
    for (const ShapeEntry& entry : shapes)
    {
        const ShapeSphere* sphere = entry.Sphere();
        if (!sphere) continue;
        const Vec3 c = sphere->Centre();
        const float reach = sphere->radius + radius;
        // Overlapping at the start settles this sphere; the end is tested only when the start
        // misses.
        if (Length(c - c0) <= reach) continue;
        // The target stays put and its velocity is taken off the mover's step instead. A sphere at
        // 0 moving by 6 towards a target that comes at it with -4 is tested at 0 + 6 + 4 = 10.
        if (Length(c - (c0 + d - velocity)) <= reach) continue;
        return false;
    }
    return true;
}

bool RaycastBoundingSphere(float& distance, const std::vector<ShapeEntry>& shapes, const Vec3& targetDisplacement,
                           const Vec3& origin, const Vec3& direction, float beamRadius, float length)
{
    // Only the first shape is read; an empty list, or one that starts with something else, is a
    // miss and not an error.
    const ShapeSphere* sphere = shapes.empty() ? nullptr : shapes[0].Sphere();
    return sphere && RaycastSphere(distance, origin, direction * length, beamRadius, sphere->Centre(),
                                   targetDisplacement, sphere->radius);
}

// The tag ray against one collider of a map: its bounding sphere when it has no detail,
// its detail box when it has one; other details are not tested.
bool RayHitsCollider(const C_Collider& collider, const Vec3& velocity, const Vec3& origin, const Vec3& unit,
                     float length)
{
    const std::vector<ShapeEntry>& shapes = collider.shapes;
    // The number of shapes decides the test: with one it is the bounding sphere, with more the
    // second shape, and the bounding sphere is then not consulted.
    if (shapes.size() == 1)
    {
        const ShapeSphere* sphere = shapes[0].Sphere();
        return sphere && SegmentIntersectsSphere(origin, unit * length, sphere->Centre(), velocity, sphere->radius);
    }
    // An empty list also ends up here and gives null, hence no hit.
    const ShapeOBB* box = shapes.size() >= 2 ? shapes[1].Box() : nullptr;
    return box && SegmentIntersectsObb(*box, velocity, origin, unit, length);
}

bool RayHitsMap(const ColliderMap& map, const Vec3& origin, const Vec3& unit, float length)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const auto& [object, component] : map)
    {
        // The manager is used below without a null check, because RaycastTags makes sure it exists
        // before any map is walked.
        if (!IsActive(object)) continue;
        const C_RigidBody* body = BodyOf(object);
        // The collider is fetched by the component index stored in the map, while body and
        // transform are looked up through the object. An entry lacking any of the three is
        // skipped.
        const C_Collider* collider = om->GetComponent<C_Collider>(component);
        const C_Transform* transform = om->GetComponentOf<C_Transform>(object);
        if (!body || !collider || !transform) continue;
        // The sign of the projection on the ray tells front from behind. An object level with the
        // origin gives 0 and is still tested.
        if (Dot(transform->position - origin, unit) < 0.0f) continue;
        if (RayHitsCollider(*collider, body->velocity, origin, unit, length)) return true;
    }
    return false;
}
} // namespace

bool SweepAgainstObject(const Vec3& start, const Vec3& displacement, float radius, int target)
{
    const C_Collider* collider = ColliderOf(target);
    return collider && SweepHitsAll(collider->shapes, start, displacement, VelocityOf(target), radius);
}

bool SweepAgainstInstance(const Vec3& start, const Vec3& displacement, const InstanceCollider& inst,
                          const Vec3& velocity, float radius)
{
    return SweepHitsAll(inst.shapes, start, displacement, velocity, radius);
}

bool SphereOverlapsObject(const Vec3& centre, float radius, const Vec3& displacement, int target)
{
    const C_Collider* collider = ColliderOf(target);
    return collider && OverlapsAllSpheres(collider->shapes, centre, radius, displacement, VelocityOf(target));
}

bool SphereOverlapsInstance(const Vec3& centre, float radius, const Vec3& displacement, const InstanceCollider& inst,
                            const Vec3& velocity)
{
    return OverlapsAllSpheres(inst.shapes, centre, radius, displacement, velocity);
}

bool RaycastCollider(float& distance, const C_Collider& collider, const Vec3& targetDisplacement, const Vec3& origin,
                     const Vec3& direction, float beamRadius, float length)
{
    const std::vector<ShapeEntry>& shapes = collider.shapes;
    // With a single shape the bounding sphere is the collider itself; with more it is only an
    // outline, so the detail box decides.
    if (shapes.size() == 1)
        return RaycastBoundingSphere(distance, shapes, targetDisplacement, origin, direction, beamRadius, length);
    const ShapeOBB* box = shapes.size() >= 2 ? shapes[1].Box() : nullptr;
    // The box cast writes its exit distance on a miss too; the caller gets a distance on a hit only.
    float boxDistance = 0.0f;
    if (!box || !RaycastObb(boxDistance, *box, beamRadius, targetDisplacement, origin, direction, length)) return false;
    // Copied out only after a hit, so a caller that keeps its nearest distance in this variable
    // does not lose it on a miss.
    distance = boxDistance;
    return true;
}

bool RaycastInstance(float& distance, const InstanceCollider& inst, const Vec3& targetDisplacement, const Vec3& origin,
                     const Vec3& direction, float beamRadius, float length)
{
    // Only the first shape of the instance is cast against, even when it has more.
    return RaycastBoundingSphere(distance, inst.shapes, targetDisplacement, origin, direction, beamRadius, length);
}

bool RaycastTags(const Vec3& origin, const Vec3& direction, float length, std::vector<int> tags)
{
    const CollisionManager* cm = CollisionManager::Instance();
    // Both managers are needed: one for the maps, the other for the objects behind their entries.
    if (!cm || !ObjectManager::Instance()) return false;
    Vec3 unit = direction;
    // With a unit direction, length is the ray's true reach: direction (0, 0, 5) with length 10
    // reaches 10, not 50.
    unit.Normalize();
    // Stops at the first map with a hit. The answer is only yes or no, so the order of the tags
    // affects the work done but not the result.
    return std::any_of(tags.begin(), tags.end(),
                       [&](int tag) { return RayHitsMap(cm->MapForTag(tag), origin, unit, length); });
}

bool RaycastExcludingTags(const Vec3& origin, const Vec3& direction, float length, std::vector<int> excluded)
{
    std::vector<int> tags(std::begin(ALL_RAY_TAGS), std::end(ALL_RAY_TAGS));
    for (int tag : excluded)
    {
        const auto found = std::find(tags.begin(), tags.end(), tag);
        // A tag outside the list is ignored, and as each tag is listed once, excluding it twice
        // changes nothing: {1, 1, 9} leaves 0, 2, 3, 4, 5, 6.
        if (found != tags.end()) tags.erase(found);
    }
    return RaycastTags(origin, direction, length, std::move(tags));
}

std::vector<ColliderRef> FindObjectsInSphere(const Vec3& centre, float radius, const Vec3& displacement,
                                             const ColliderMap& map)
{
    std::vector<ColliderRef> found;
    for (const auto& entry : map)
    {
        const int object = entry.first;
        // The active flag is checked first, which spares inactive objects the shape tests. A map
        // entry without a collider fails the overlap and is left out.
        if (IsActive(object) && SphereOverlapsObject(centre, radius, displacement, object))
            found.push_back({object, -1});
    }
    return found;
}

bool IsPositionOccupied(int object, const Vec3& position)
{
    const CollisionManager* cm = CollisionManager::Instance();
    const C_Collider* own = ColliderOf(object);
    const ShapeSphere* bound = own && !own->shapes.empty() ? own->shapes[0].Sphere() : nullptr;
    // Without a bounding sphere the object has no size to test with, so the spot is reported as
    // free.
    if (!cm || !bound) return false;
    const float radius = bound->radius;
    for (int tag : OCCUPYING_TAGS)
    {
        for (const auto& entry : cm->MapForTag(tag))
        {
            const int other = entry.first;
            // The object may itself be in one of these maps, and near its own position it would
            // otherwise block itself.
            if (other == object || !IsActive(other)) continue;
            // The displacement is zero, yet the target's velocity still counts: with a reach of
            // 10, a target 12 away approaching at 3 is 9 away a step ahead and so occupies the
            // spot.
            if (!SphereOverlapsObject(position, radius, Vec3(), other)) continue;
            // The collider cannot be null here, since the overlap test above fails without one. A
            // disabled collider does not block, and the walk goes on to the next.
            if (!ColliderOf(other)->disabled) return true;
        }
    }
    return false;
}
