#pragma once
// C_ColliderInstance: component type 48, key "ColliderInstance". The collider of an
// instanced object (swarm members, a weapon's projectiles): one InstanceCollider per
// instance record, in instance order, each with its world-space bounding sphere.
//
// Every frame the live instances (active and not pending) refresh their spheres and, unless
// disabled, test the colliders and instanced colliders of their octree node under each
// versus tag, with the colliders' response. Only tag 4 is filed, so instanced colliders of
// other tags test others but are never found. The versus group is written by the component
// that owns the object (the swarm), never loaded.
//
// instanceCount is the number of instance records at Initialize (0 without a
// C_TransformInstance). Refreshes and pair tests reach only as far as the shortest of the
// count, the instance colliders, the records and (for the tests) the instanced bodies, so
// instances without a body take part in no pair. Partners are skipped as C_Collider's are.
#include <map>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "physics/CollisionManager.h"
#include "physics/Shape.h"

struct InstanceCollider
{
    std::vector<ShapeEntry> shapes; // Initialize gives it one entry: the instance's bounding sphere
    Vec4 axisX = Vec4(0, 0, 0, 1);  // Instance model-matrix columns, normalised
    Vec4 axisY = Vec4(0, 0, 0, 1);
    Vec4 axisZ = Vec4(0, 0, 0, 1);
    int octreeNode = NO_OCTREE_NODE;
    std::map<int, std::vector<Vec3>> contacts; // Push-outs by the other object's index; no state
};

class C_ColliderInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ColliderInstance;

    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void Unload() override;
    Json::Value Serialize(bool onlyChanged) override
    {
        (void)onlyChanged;
        return Json::Value();
    }

    // The world sphere of instance i from its record and the object's mesh bounds; an index
    // outside [0, instanceCount) does nothing.
    void UpdateInstanceShapes(int instance);
    void TestPairs();

    int weaponOwner = 2;                             // "WeaponOwner"
    std::vector<int> weaponTargetKinds;              // Tags the object's weapons hit; filled by others
    int instanceCount = 50;                          // The transform instances' maxcount at Initialize
    std::vector<InstanceCollider> instanceColliders; // instanceColliders[i] belongs to instance i
    int collisionTag = TAG_INSTANCE_ENEMY;           // "CollisionTag"
    std::vector<int> versusGroup;                    // Written by the owning component
    bool disabled = false;
};
