/*
 * Keeps one world-space bounding sphere per instance of an instanced object and pushes overlapping
 * pairs apart. Initialize sizes the collider records from the transform instances, PostInitialize
 * reads the settings, registers the collider and takes the axes, and each Update refreshes the
 * live spheres before testing them. A test starts from the octree node of one instance, picks
 * partners by versus tag and leaves its result in the bodies and contact maps of both sides.
 * Transforms, colliders and bodies are matched purely by instance index, so their order has to
 * stay the same.
 */
#include "physics/C_ColliderInstance.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/C_TransformInstance.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_Mesh.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionResponse.h"
#include "physics/NarrowPhase.h"

namespace
{
C_TransformInstance* InstancesOf(int owner)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
}

// The instances whose spheres can be refreshed: as many as the count, the instance colliders
// and the records allow.
int ShapedInstances(const C_ColliderInstance& collider, const C_TransformInstance* transforms)
{
    if (!transforms) return 0;
    // A negative count becomes 0 before the cast, since as a size_t it would turn into a huge
    // number and stop limiting anything. With 50 colliders, 40 records and a count of 50 the
    // result is 40.
    const size_t shaped = std::min({collider.instanceColliders.size(), transforms->instances.size(),
                                    static_cast<size_t>(std::max(collider.instanceCount, 0))});
    return static_cast<int>(shaped);
}

void RefreshLiveShapes(C_ColliderInstance& collider)
{
    const C_TransformInstance* transforms = InstancesOf(collider.owner);
    const int shaped = ShapedInstances(collider, transforms);
    for (int i = 0; i < shaped; ++i)
    {
        const InstanceTransform& record = transforms->instances[static_cast<size_t>(i)];
        // Other instances keep the sphere of their last refresh, so check Live before relying on
        // one.
        if (record.active && !record.pending) collider.UpdateInstanceShapes(i);
    }
}

// Usable instance i of one instanced object against usable instance j of another: the sphere
// test, the response and the contacts on both sides.
void CollideInstancePair(const InstancedObject& self, int i, const InstancedObject& other, int j)
{
    InstanceCollider& a = self.collider->instanceColliders[static_cast<size_t>(i)];
    InstanceCollider& b = other.collider->instanceColliders[static_cast<size_t>(j)];
    InstanceBody& bodyA = self.bodies->bodies[static_cast<size_t>(i)];
    InstanceBody& bodyB = other.bodies->bodies[static_cast<size_t>(j)];
    bool meshContact = false;
    Vec3 push;
    // Leaving here keeps the two sides in step: a pair without overlap writes neither a force nor
    // a contact.
    if (!TestInstancePair(a, bodyA.velocity, b, bodyB.velocity, meshContact, push)) return;
    ApplyResponse(push, meshContact, {bodyA.force, bodyA.mass, a.shapes[0].Sphere()->Centre()},
                  {bodyB.force, bodyB.mass, b.shapes[0].Sphere()->Centre()});
    // The key is the owning object, not the instance, so hits from several instances of one object
    // collect in the same vector. Each side stores its own push-out: for a push of (1, 0, 0) the
    // partner gets (-1, 0, 0).
    a.contacts[other.collider->owner].push_back(push);
    b.contacts[self.collider->owner].push_back(-push);
}
} // namespace

void C_ColliderInstance::Initialize()
{
    const C_TransformInstance* transforms = InstancesOf(owner);
    instanceCount = transforms ? static_cast<int>(transforms->instances.size()) : 0;
    // Fresh records replace the old ones whole, so contacts and octree nodes from an earlier run
    // are dropped too. With 30 transform instances this makes 30 records, each with its sphere at
    // shapes[0], where the refresh and the tests look for it.
    std::vector<InstanceCollider> fresh(static_cast<size_t>(instanceCount));
    for (InstanceCollider& record : fresh) record.shapes.emplace_back(std::make_unique<ShapeSphere>());
    instanceColliders = std::move(fresh);
}

void C_ColliderInstance::PostInitialize()
{
    if (!config.isNull())
    {
        ReadInt(config, "CollisionTag", collisionTag);
        ReadInt(config, "WeaponOwner", weaponOwner);
    }
    CollisionManager* cm = CollisionManager::Instance();
    // The tag has to be read from the settings before this check, because it decides whether the
    // collider is registered at all.
    if (cm && collisionTag == TAG_INSTANCE_ENEMY) cm->AddInstanceCollider(*this);
    const C_TransformInstance* transforms = InstancesOf(owner);
    const int shaped = ShapedInstances(*this, transforms);
    // Axes are taken for every shaped instance, live or not; the refresh in Update rewrites
    // spheres only.
    for (int i = 0; i < shaped; ++i)
    {
        const Mat4& model = transforms->instances[static_cast<size_t>(i)].model;
        InstanceCollider& record = instanceColliders[static_cast<size_t>(i)];
        record.axisX = UnitColumn(model, 0);
        record.axisY = UnitColumn(model, 1);
        record.axisZ = UnitColumn(model, 2);
    }
    RefreshLiveShapes(*this);
}

void C_ColliderInstance::Update(float dt)
{
    (void)dt;
    if (RunState::Paused()) return;
    // Refreshing comes first so that the tests see this frame's transforms. It also runs while
    // disabled, which keeps the spheres current for when the collider is enabled again.
    RefreshLiveShapes(*this);
    if (!disabled) TestPairs();
}

void C_ColliderInstance::Unload()
{
    // The records themselves stay, so their indices remain valid; the refresh and the pair tests
    // both skip a record with no shapes.
    for (InstanceCollider& record : instanceColliders) record.shapes.clear();
}

void C_ColliderInstance::UpdateInstanceShapes(int instance)
{
    const C_TransformInstance* transforms = InstancesOf(owner);
    if (instance < 0 || instance >= ShapedInstances(*this, transforms)) return;
    std::vector<ShapeEntry>& shapes = instanceColliders[static_cast<size_t>(instance)].shapes;
    ShapeSphere* sphere = shapes.empty() ? nullptr : shapes[0].Sphere();
    if (!sphere) return;
    MeshBounds bounds;
    // No null check is needed: without an object manager InstancesOf gives null, ShapedInstances
    // gives 0 and the range check above has already returned.
    ObjectManager* om = ObjectManager::Instance();
    if (const C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner))
    {
        bounds.boundCentre = mesh->boundCentre;
        bounds.boundRadius = mesh->boundRadius;
    }
    const InstanceTransform& record = transforms->instances[static_cast<size_t>(instance)];
    const Vec3& c = bounds.boundCentre;
    // The w of 1 makes the matrix apply its translation as well as its rotation and scale.
    sphere->centre = Transform4(record.model, Vec4(c.x, c.y, c.z, 1.0f));
    // One radius has to cover a stretched instance, so the largest scale counts: a mesh radius of
    // 2 with a largest scale of 3 gives 6.
    sphere->radius = bounds.boundRadius * LargestScale(record.scale);
    if (CollisionManager* cm = CollisionManager::Instance()) cm->InstanceShapesChanged();
}

void C_ColliderInstance::TestPairs()
{
    CollisionManager* cm = CollisionManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!cm || !om) return;
    const ColliderPartners partners(*om);
    const InstancedObject self = InstancedPartsOf(*this);
    for (const int tag : versusGroup)
    {
        const size_t list = static_cast<size_t>(ListOfTag(tag));
        for (int i = 0; i < self.count; ++i)
        {
            const InstanceCollider& inst = instanceColliders[static_cast<size_t>(i)];
            const OctreeNode* node = cm->Node(inst.octreeNode);
            const ShapeSphere* sphere = inst.shapes.empty() ? nullptr : inst.shapes[0].Sphere();
            // An instance takes part only when it is filed in a node, still has its sphere and is
            // live.
            if (!node || !sphere || !self.Live(i)) continue;
            const std::vector<OctreeEntry>& entries = node->lists[list];
            // Tags up to TAG_ENEMY lead to ordinary colliders, higher ones to instanced objects,
            // whose entries need a loop over their instances.
            if (tag <= TAG_ENEMY)
            {
                // The list for tags below -1 is never filled.
                if (!IsColliderList(static_cast<int>(list))) continue;
                const Vec3& velocity = self.bodies->bodies[size_t(i)].velocity;
                // The candidates are positions in the entries list, not object indices. Find still
                // has to accept each one before other and body may be used.
                for (const int p : cm->PairCandidates(inst.octreeNode, static_cast<int>(list), *sphere, velocity))
                {
                    C_Collider* other = nullptr;
                    C_RigidBody* body = nullptr;
                    if (partners.Find(entries[static_cast<size_t>(p)], owner, *sphere, velocity, other, body))
                        CollideInstanceWithCollider(self, i, *other, *body);
                }
                continue;
            }
            for (const OctreeEntry& entry : entries)
            {
                // Listed once per instance filed in the node; each listing tests them all.
                const InstancedObject partner = InstancedPartner(entry, owner);
                // A partner with 3 of its 10 live instances filed here is listed 3 times, giving
                // 30 tests, and an overlapping pair is pushed and recorded 3 times. Dropping the
                // repeats would therefore change the strength of the response.
                for (int j = 0; j < partner.count; ++j)
                {
                    if (partner.Live(j)) CollideInstancePair(self, i, partner, j);
                }
            }
        }
    }
}
