/*
 * Turns the push-out of a touching pair into force changes and contact records, and gathers the
 * component arrays that an instanced object brings to the pair tests. InstancedPartner drops
 * partners that are not live before InstancedPartsOf fixes their usable count.
 * CollideInstanceWithCollider takes such a set, runs the narrow phase and hands both sides to
 * ApplyResponse, whose PairSide references write straight into the bodies.
 */
#include "physics/CollisionResponse.h"

#include <algorithm>
#include <cmath>

#include "core/C_TransformInstance.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/NarrowPhase.h"

namespace
{
// A response component smaller than this (force per mass, per 1/60 s step) is dropped, so
// resting contacts do not jitter.
constexpr float RESPONSE_DEAD_ZONE = 0.01f;

Vec3 DropSmall(Vec3 v)
{
    for (int k = 0; k < 3; ++k)
    {
        // Tested per component, so (0.5, 0.005, 0) becomes (0.5, 0, 0) and the direction can shift
        // slightly.
        if (std::fabs(v[k]) < RESPONSE_DEAD_ZONE) v[k] = 0.0f;
    }
    return v;
}

// Adds change to force, turned so that it points away from the other side's centre: away is
// along offset, the vector from the other centre to this one.
void PushAway(Vec3& force, const Vec3& change, const Vec3& offset)
{
    // With offset (2, 0, 0) and change (-3, 0, 0) the dot product is -6, so force gains (3, 0, 0).
    // Coinciding centres give 0 and change is added as it is.
    if (Dot(offset, change) >= 0.0f) force += change;
    else force -= change;
}

int UsableInstances(const C_ColliderInstance& collider, const C_RigidBodyInstance* bodies,
                    const C_TransformInstance* transforms)
{
    if (!bodies || !transforms) return 0;
    // A negative instanceCount is raised to 0 before the cast, which would otherwise turn it into
    // a huge size_t and defeat the minimum.
    const size_t usable =
        std::min({collider.instanceColliders.size(), bodies->bodies.size(), transforms->instances.size(),
                  static_cast<size_t>(std::max(collider.instanceCount, 0))});
    return static_cast<int>(usable);
}
} // namespace

void ApplyResponse(const Vec3& push, bool meshContact, PairSide first, PairSide second)
{
    const Vec3 a = DropSmall(push / first.mass);
    const Vec3 b = DropSmall(push / second.mass);
    // The push of a mesh contact follows the triangle normals, so it is used as it stands and not
    // turned by the centres.
    if (meshContact)
    {
        first.force += a;
        second.force -= b;
        return;
    }
    const Vec3 offset = first.centre - second.centre;
    PushAway(first.force, a, offset);
    // b needs no minus sign here: PushAway picks the sign from the reversed offset.
    PushAway(second.force, b, -offset);
}

float LargestScale(const Vec3& scale)
{
    const float x = std::fabs(scale.x);
    const float y = std::fabs(scale.y);
    const float z = std::fabs(scale.z);
    // std::max drops a NaN that is not its first argument; the sum keeps it.
    if (!std::isfinite(x + y + z)) return x + y + z;
    // Sizes are compared, so a mirrored scale of (-3, 1, 2) gives 3.
    return std::max({x, y, z});
}

Vec4 Transform4(const Mat4& m, const Vec4& v)
{
    Vec4 out;
    // Elements are stored column by column: m[12] to m[14] are the translation, which counts only
    // as far as v.w is not 0.
    for (int r = 0; r < 4; ++r) out[r] = m[r] * v.x + m[4 + r] * v.y + m[8 + r] * v.z + m[12 + r] * v.w;
    return out;
}

Vec4 UnitColumn(const Mat4& m, int column)
{
    const Vec4 c(m[4 * column], m[4 * column + 1], m[4 * column + 2], m[4 * column + 3]);
    const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z + c.w * c.w);
    if (length == 0.0f) return Vec4();
    return Vec4(c.x / length, c.y / length, c.z / length, c.w / length);
}

bool InstancedObject::Live(int instance) const
{
    // The index is not checked here; instance must lie in 0 .. count - 1, which also implies that
    // transforms is set.
    const InstanceTransform& record = transforms->instances[static_cast<size_t>(instance)];
    return record.active && !record.pending;
}

InstancedObject InstancedPartsOf(C_ColliderInstance& collider)
{
    InstancedObject parts;
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return parts;
    parts.collider = &collider;
    parts.bodies = om->GetComponentOf<C_RigidBodyInstance>(collider.owner);
    parts.transforms = om->GetComponentOf<C_TransformInstance>(collider.owner);
    // The collider pointer can be set while bodies or transforms is null; count is then 0, so loop
    // on count before using either.
    parts.count = UsableInstances(collider, parts.bodies, parts.transforms);
    return parts;
}

InstancedObject InstancedPartner(const OctreeEntry& entry, int self)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om || !ObjectLive(*om, entry.object, self)) return InstancedObject();
    C_ColliderInstance* collider = om->GetComponent<C_ColliderInstance>(entry.component);
    if (!collider || collider->disabled) return InstancedObject();
    return InstancedPartsOf(*collider);
}

void CollideInstanceWithCollider(const InstancedObject& instanced, int instance, C_Collider& collider,
                                 C_RigidBody& body)
{
    InstanceCollider& inst = instanced.collider->instanceColliders[static_cast<size_t>(instance)];
    InstanceBody& instBody = instanced.bodies->bodies[static_cast<size_t>(instance)];
    // Must start false, because the test only ever sets it to true.
    bool meshContact = false;
    Vec3 push;
    if (!TestInstanceAgainstCollider(inst, instBody.velocity, collider, meshContact, push)) return;
    // The instance goes first because push is its own push-out. Entry 0 of both lists is known to
    // be a sphere once the test has returned true.
    ApplyResponse(push, meshContact, {instBody.force, instBody.mass, inst.shapes[0].Sphere()->Centre()},
                  {body.force, body.mass, collider.shapes[0].Sphere()->Centre()});
    const int instObject = instanced.collider->owner;
    // Contacts keep the undivided push, even a zero one from a mesh whose bounding sphere alone
    // was touched.
    collider.AddContact(instObject, -push, CONTACT_COLLISION);
    inst.contacts[collider.owner].push_back(push);
}
