// Cursor picking: a ray from the main camera through the cursor, tested against the sphere
// colliders (the crosshair's target) and the collision meshes of the menu buttons.
#include <limits>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "game/C_Button.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/CollisionManager.h"

namespace
{
// End of the line handed to the triangle test, measured from the ray's origin along its unit
// direction.
constexpr float BUTTON_RAY_LENGTH = 999.0f; // End point of the button test's line

// The pick's test of one sphere: out of range, a miss, or not nearer leave the best alone.
bool NearerHit(const PickRay& ray, const ShapeSphere& sphere, const Vec3& position, const Vec3& reference,
               float maxDistance, float& best)
{
    // Range is measured to the sphere's near side, not its centre: a position 12 away with radius
    // 3 counts as 9 and passes a maxDistance of 10. This check uses the object's position, while
    // the ray below is tested against the sphere's own centre.
    if (Length(position - reference) - sphere.radius > maxDistance) return false;
    const float t = RaySphereIntersect(ray, sphere.Centre(), sphere.radius);
    // A negative t is a miss. Equal distances are refused too, so of two spheres hit at the same t
    // the one tested first wins.
    if (t < 0.0f || t >= best) return false;
    best = t;
    return true;
}
} // namespace

// Unprojects the cursor's client position through the main camera; both picking methods start
// here. The size check comes before the divisions below, so a window with a zero side yields the
// default ray.
PickRay InputManager::CursorRay(float offsetX, float offsetY) const
{
    PickRay ray;
    Window* window = Window::Instance();
    Renderer* renderer = Renderer::Instance();
    C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    if (!window || !camera || window->windowWidth <= 0 || window->windowHeight <= 0) return ray;
    // Maps pixels to -1..1: in a window 800 wide, cursorX 600 with no offset gives 600 * 2 / 800 -
    // 1 = 0.5.
    const float x = (static_cast<float>(cursorX) + offsetX) * 2.0f / static_cast<float>(window->windowWidth) - 1.0f;
    // Client y grows downwards and the projected y upwards, hence the flip. The offset is
    // subtracted, so a positive offsetY moves the ray up the screen.
    const float y = 1.0f - (static_cast<float>(cursorY) - offsetY) * 2.0f / static_cast<float>(window->windowHeight);
    const Mat4 inverse = camera->projection.Inverse();
    // Only x and y of the unprojected point are kept: the view-space direction is (x', y', -1).
    const float vx = inverse[0] * x + inverse[4] * y - inverse[8] + inverse[12];
    const float vy = inverse[1] * x + inverse[5] * y - inverse[9] + inverse[13];
    const Mat4& toWorld = camera->cameraToWorld;
    ray.direction = toWorld.TransformDirection(Vec3(vx, vy, -1.0f));
    // With unit length, distances along the ray are world units, which the pick relies on when it
    // turns pickDistance back into a point.
    ray.direction.Normalize();
    ray.origin = Vec3(toWorld[12], toWorld[13], toWorld[14]);
    return ray;
}

// Keeps one nearest distance, pickDistance, across both passes, so plain and instanced colliders
// compete with each other and the order of the lists matters only for ties.
CursorPick InputManager::PickUnderCursor(const std::vector<ColliderMap>& colliders,
                                         const std::vector<ColliderMap>& instances, const Vec3& reference,
                                         float maxDistance, float offsetX, float offsetY)
{
    const PickRay ray = CursorRay(offsetX, offsetY);
    // Starts at the largest float so that the first sphere hit is accepted; it keeps that value
    // when nothing is hit.
    pickDistance = std::numeric_limits<float>::max();
    int bestObject = -1;
    int bestInstance = -1;
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return CursorPick();

    for (const ColliderMap& map : colliders)
    {
        for (const auto& [object, colliderIndex] : map)
        {
            C_Collider* collider = om->GetComponent<C_Collider>(colliderIndex);
            GameObject* o = om->GetObject(object);
            C_Transform* transform = om->GetComponentOf<C_Transform>(object);
            if (!collider || !o || !o->active || !transform || collider->shapes.empty()) continue;
            const ShapeSphere* sphere = collider->shapes[0].Sphere();
            if (!sphere) continue;
            if (NearerHit(ray, *sphere, transform->position, reference, maxDistance, pickDistance))
            {
                bestObject = object;
                bestInstance = -1;
            }
        }
    }
    for (const ColliderMap& map : instances)
    {
        for (const auto& [object, colliderIndex] : map)
        {
            C_ColliderInstance* collider = om->GetComponent<C_ColliderInstance>(colliderIndex);
            GameObject* o = om->GetObject(object);
            C_TransformInstance* transforms = om->GetComponentOf<C_TransformInstance>(object);
            if (!collider || !o || !o->active || !transforms) continue;
            // The two lists can differ in length, and only indices present in both are read: 5
            // colliders with 3 transforms test 3 instances.
            const int count =
                static_cast<int>(std::min(collider->instanceColliders.size(), transforms->instances.size()));
            for (int i = 0; i < count; ++i)
            {
                const std::vector<ShapeEntry>& shapes = collider->instanceColliders[i].shapes;
                const ShapeSphere* sphere = shapes.empty() ? nullptr : shapes[0].Sphere();
                if (!sphere) continue;
                if (NearerHit(ray, *sphere, transforms->instances[i].position, reference, maxDistance, pickDistance))
                {
                    bestObject = object;
                    bestInstance = i;
                }
            }
        }
    }
    // Must precede the point calculation, as without a hit pickDistance is still the largest
    // float.
    if (bestObject == -1) return CursorPick();
    CursorPick pick;
    pick.object = bestObject;
    pick.instance = bestInstance;
    pick.point = ray.origin + ray.direction * std::fabs(pickDistance);
    return pick;
}

// Scans the whole button pool on each call, not just the given object, because a nearer button has
// to win over one behind it.
bool InputManager::IsCursorOverButton(int object)
{
    const PickRay ray = CursorRay(0.0f, 0.0f);
    const Vec3 end = ray.origin + ray.direction * BUTTON_RAY_LENGTH;
    float best = std::numeric_limits<float>::max();
    int bestOwner = -1;
    ObjectManager* om = ObjectManager::Instance();
    ComponentPoolBase* buttons = om ? om->Pool(CT_Button) : nullptr;
    // A missing manager or pool gives a count of 0, so the loop never dereferences om when it is
    // null.
    const int count = buttons ? buttons->Size() : 0;
    for (int b = 0; b < count; ++b)
    {
        const int owner = buttons->At(b).owner;
        GameObject* o = om->GetObject(owner);
        C_Collider* collider = om->GetComponentOf<C_Collider>(owner);
        // A button is tested only through a collision mesh as its detailed shape.
        const ShapeMesh* mesh =
            o && o->active && collider && collider->shapes.size() >= 2 ? collider->shapes[1].Mesh() : nullptr;
        if (!mesh) continue;
        for (const ShapeTriangle& triangle : mesh->triangles)
        {
            // Has to come before the three lookups below, which index worldVertices without a
            // check of their own.
            if (!mesh->InRange(triangle)) continue;
            const Vec3& t0 = mesh->worldVertices[triangle.i0];
            const Vec3& t1 = mesh->worldVertices[triangle.i1];
            const Vec3& t2 = mesh->worldVertices[triangle.i2];
            if (!LineTriangleIntersect(ray.origin, end, t0, t1, t2)) continue;
            Vec3 n = Cross(t1 - t0, t2 - t0);
            const float nd = Dot(n, ray.direction);
            // A degenerate triangle or one edge-on to the ray has no distance along it.
            if (Length(n) == 0.0f || nd == 0.0f) continue;
            n.Normalize();
            // Distance to the triangle's plane along the ray. From the origin looking along (0, 0,
            // -1) at a plane z = -4 with normal (0, 0, 1), it is (-4 - 0) / -1 = 4. The divisor is
            // computed again because nd belongs to the normal before it was scaled to unit length.
            const float dist = (Dot(n, t0) - Dot(n, ray.origin)) / Dot(n, ray.direction);
            // best holds a squared distance here, unlike pickDistance in the sphere pick: a hit at
            // 4 is stored as 16.
            if (dist * dist < best)
            {
                best = dist * dist;
                bestOwner = owner;
            }
        }
    }
    // Without a hit bestOwner is still -1, so a non-negative object gets false.
    return object == bestOwner;
}
