#pragma once
// Helpers shared by the .cpp files of the two collider components (C_Collider,
// C_ColliderInstance); no other file includes this.
//
// The response of one touching pair: each body's force changes by the push-out divided by its
// own mass, every component smaller than 0.01 in size dropped. Normally each body is pushed
// away from the other's centre, whatever way the push points; when a triangle mesh decided the
// contact, the first body is pushed along the push and the second against it. The rigid body
// divides the force by the mass again when it integrates.
//
// Partners are resolved from octree entries at use and only while they are live: an object
// that is inactive or pending destruction, an instance that is not active or is pending, and
// a disabled collider take part in nobody's pair tests. An instanced object's usable instances
// are the first min(instanceCount, instance colliders, instance records, bodies), so a list
// that other code made shorter is never read past its end.
#include "core/ComponentPool.h"
#include "core/GameObject.h"
#include "core/MathTypes.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"
#include "physics/NarrowPhase.h"

class C_ColliderInstance;
class C_RigidBodyInstance;
class C_TransformInstance;

// A model's bounds in model space as the mesh components hold them. The defaults stand for an
// object without a mesh: a unit sphere and a unit box at its origin.
struct MeshBounds
{
    Vec3 boundCentre;
    float boundRadius = 1.0f;
    Vec3 boxCentre;
    Vec3 halfExtents{1.0f, 1.0f, 1.0f};
};

// One side of a touching pair, for the duration of one response.
struct PairSide
{
    Vec3& force; // The body's force accumulator
    float mass;  // The body's mass, positive
    Vec3 centre; // Centre of the side's bounding sphere
};

// Applies the response of one pair; push is the first side's push-out.
void ApplyResponse(const Vec3& push, bool meshContact, PairSide first, PairSide second);

// The largest scale component by size. Non-finite when any component is, so a sphere scaled
// by it touches nothing.
float LargestScale(const Vec3& scale);
// m times v, all four components.
Vec4 Transform4(const Mat4& m, const Vec4& v);
// Column 0, 1 or 2 of m divided by its four-component length; zero when that length is 0.
Vec4 UnitColumn(const Mat4& m, int column);

// The parts of an instanced object that pair tests use, valid for one call.
struct InstancedObject
{
    C_ColliderInstance* collider = nullptr;
    C_RigidBodyInstance* bodies = nullptr;
    C_TransformInstance* transforms = nullptr;
    int count = 0; // Usable instances (see the banner); 0 without bodies or records

    bool Live(int instance) const; // Record active and not pending
};

// The instanced object that owns collider.
InstancedObject InstancedPartsOf(C_ColliderInstance& collider);
// The instanced collider a node entry names, as a partner of object self: count 0 when its
// object is not live or is self, or the collider is disabled.
InstancedObject InstancedPartner(const OctreeEntry& entry, int self);
// Whether object takes part in pair tests as a partner of object self: active, not pending
// destruction, and not self.
inline bool ObjectLive(ObjectManager& om, int object, int self)
{
    const GameObject* o = om.GetObject(object);
    return o && o->active && !o->pendingDestroy && object != self;
}

// The partners a walk over node lists meets, resolved from the pools it takes once; valid
// for one call. Inline: it runs once per entry of every list walked.
class ColliderPartners
{
public:
    explicit ColliderPartners(ObjectManager& om_)
        : om(om_), colliders(PoolOf<C_Collider>(om_)), bodies(PoolOf<C_RigidBody>(om_))
    {
    }

    // The collider a node entry names and its object's body, as a partner of object self whose
    // bounding sphere (moved by velocity) is given: false when the two bounding spheres do not
    // touch a step ahead, the object is not live or is self, it lacks either component, or the
    // collider is disabled. Every check is a plain read, so their order changes no result: the
    // spheres go first because they rule out nearly every entry before its object is looked up.
    bool Find(const OctreeEntry& entry, int self, const ShapeSphere& sphere, const Vec3& velocity,
              C_Collider*& collider, C_RigidBody*& body) const
    {
        collider = At(colliders, entry.component);
        body = At(bodies, entry.body);
        if (!collider || !body || collider->shapes.empty()) return false;
        const ShapeSphere* bound = collider->shapes[0].Sphere();
        if (!bound || !BoundsTouch(sphere, velocity, *bound, body->velocity)) return false;
        return ObjectLive(om, entry.object, self) && !collider->disabled;
    }

private:
    template <typename T>
    static ComponentPool<T>* PoolOf(ObjectManager& om)
    {
        return static_cast<ComponentPool<T>*>(om.Pool(T::kType));
    }
    template <typename T>
    static T* At(ComponentPool<T>* pool, int index)
    {
        return pool && index >= 0 && index < pool->Size() ? &pool->Get(index) : nullptr;
    }

    ObjectManager& om;
    ComponentPool<C_Collider>* colliders;
    ComponentPool<C_RigidBody>* bodies;
};

// Usable instance i of an instanced object against a collider on another object and its body:
// the narrow phase, the response (the instance first) and the contacts on both sides.
void CollideInstanceWithCollider(const InstancedObject& instanced, int instance, C_Collider& collider,
                                 C_RigidBody& body);
