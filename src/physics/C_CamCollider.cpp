// C_CamCollider: the chase camera's sphere against the level's mesh colliders.
#include "physics/C_CamCollider.h"

#include <cmath>

#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"
#include "physics/NarrowPhase.h"
#include "ship/C_CameraFollow.h"

namespace
{
// Tags from this one up read no map at all.
constexpr int FIRST_UNWALKED_TAG = 3;

// Centres compared in four components, the camera's w taken as 1.
bool SpheresTouch(const ShapeSphere& camera, const ShapeSphere& other, const Vec3& otherDisplacement)
{
    const float dx = other.centre.x + otherDisplacement.x - camera.centre.x;
    const float dy = other.centre.y + otherDisplacement.y - camera.centre.y;
    const float dz = other.centre.z + otherDisplacement.z - camera.centre.z;
    // A centre whose w is 1 adds nothing here; any other w counts as extra distance. With radii
    // 300 and 50, centres exactly 350 apart still touch.
    const float dw = other.centre.w - 1.0f;
    const float reach = camera.radius + other.radius;
    return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw) <= reach;
}
} // namespace

// The radius reaches the sphere only here, so changing it later has no effect until the next
// Initialize. Without a transform the sphere keeps its previous centre and radius.
void C_CamCollider::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    if (const C_Transform* transform = om->GetComponentOf<C_Transform>(owner))
    {
        sphere.centre = Vec4(transform->position.x, transform->position.y, transform->position.z, 1.0f);
        sphere.radius = radius;
    }
    versusGroup.push_back(TAG_ASTEROIDS);
    versusGroup.push_back(TAG_NONE);
}

// The first shape that misses ends the test. As the bounding sphere stands before the mesh in the
// list, a distant collider is turned away without its triangles being looked at.
bool C_CamCollider::TestCamSphere(const C_Collider& collider, const Vec3& velocity) const
{
    const std::vector<ShapeEntry>& shapes = collider.shapes;
    if (shapes.size() < 2 || shapes[1].kind != SHAPE_MESH) return false;
    for (const ShapeEntry& entry : shapes)
    {
        if (const ShapeSphere* other = entry.Sphere())
        {
            if (!SpheresTouch(sphere, *other, Vec3()) && !SpheresTouch(sphere, *other, velocity)) return false;
            continue;
        }
        // TestMeshSphere needs somewhere to put its push, but only its yes or no is used, because
        // the camera is not moved from here.
        Vec3 push;
        if (!TestMeshSphere(*shapes[1].Mesh(), velocity, sphere, Vec3(), push)) return false;
    }
    return true;
}

void C_CamCollider::Update(float dt)
{
    (void)dt;
    ObjectManager* om = ObjectManager::Instance();
    const CollisionManager* cm = CollisionManager::Instance();
    C_CameraFollow* follow = om->GetComponentOf<C_CameraFollow>(owner);
    if (!follow || !cm) return;

    // Taken before the loop, which overwrites obstructed: a change is judged against the state the
    // frame began with.
    const bool wasBlocked = follow->obstructed;
    bool touched = false;
    for (const int tag : versusGroup)
    {
        if (tag < FIRST_UNWALKED_TAG)
        {
            for (const auto& [object, component] : cm->MapForTag(tag))
            {
                const GameObject* o = om->GetObject(object);
                // The camera's own object is left out, as are inactive ones.
                if (!o || !o->active || object == owner) continue;
                const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object);
                const C_Collider* collider = om->GetComponent<C_Collider>(component);
                if (!body || !collider || collider->disabled) continue;
                if (!TestCamSphere(*collider, body->velocity)) continue;
                if (!wasBlocked) follow->obstructionChanged = true;
                touched = true;
                follow->obstructed = true;
            }
        }
        const Vec3& anchor = follow->anchorPosition;
        sphere.centre = Vec4(anchor.x, anchor.y, anchor.z, 1.0f);
        // touched carries over from tag to tag, so a hit on an earlier tag is not cleared by a
        // later tag without one.
        if (!touched)
        {
            if (wasBlocked) follow->obstructionChanged = true;
            follow->obstructed = false;
        }
    }
}
