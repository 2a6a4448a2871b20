// Cursor picking: the ray from the main camera through the cursor, the nearest sphere
// collider or instance under it, the nearest button mesh, and buttons whose colliders carry
// no mesh.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/CollisionManager.h"

namespace
{
// Each test starts its own headless engine with one camera, then builds targets through Sphere and
// Button. Sphere records object id to collider component id in one of seven maps, and the tests
// pass these maps to PickUnderCursor. Buttons go into no map, because IsCursorOverButton takes
// nothing but the object id.
class InputManager_pickTest : public ::testing::Test
{
protected:
    // The cursor at (640, 360) is the centre of a 1280 by 720 window, so the default ray runs from
    // (0, 0, 10) straight down the z axis. The camera's matrices are filled in by hand, and view
    // must be set before cameraToWorld is derived from it.
    void SetUp() override
    {
        engine.Start();
        engine.window->windowWidth = 1280;
        engine.window->windowHeight = 720;
        om = engine.app->objectManager.get();
        input = engine.app->inputManager.get();
        // The camera at (0, 0, 10) looking down -z; 90 degrees vertical field of view.
        const int cam = om->CreateObject("Camera", "", "", "", "");
        om->AddComponent(cam, CT_Camera, Json::Value(), Json::Value());
        C_Camera* camera = om->GetComponentOf<C_Camera>(cam);
        camera->projection = PerspectiveMatrix(90.0f, 1280.0f / 720.0f, 1.0f);
        camera->view = LookAtMatrix(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
        camera->cameraToWorld = camera->view.Inverse();
        engine.app->renderer->mainCamera = cam;
        input->cursorX = 640;
        input->cursorY = 360;
    }

    // Places a sphere target and returns the object id, not the collider's id. The position goes
    // to both the transform and the shape so that the two agree. tagMap picks the map that lists
    // the collider and must lie in 0 to 6.
    int Sphere(const Vec3& at, float radius, int tagMap = 0)
    {
        const int o = om->CreateObject("Target", "", "", "", "");
        om->AddComponent(o, CT_Transform, Json::Value(), Json::Value());
        om->GetComponentOf<C_Transform>(o)->position = at;
        const int c = om->AddComponent(o, CT_Collider, Json::Value(), Json::Value());
        om->GetComponent<C_Collider>(c)->shapes.emplace_back(std::make_unique<ShapeSphere>(at, radius));
        colliders[tagMap][o] = c;
        return o;
    }

    // Shape 0 is a default sphere and the mesh, when wanted, is shape 1, an order that the
    // broken-mesh test relies on. The triangle spans x from -1 to 1 and y from -1 to 1 at depth z,
    // so the centred cursor ray passes through it.
    int Button(float z, bool withMesh = true)
    {
        const int o = om->CreateObject("Button", "", "", "", "");
        om->AddComponent(o, CT_Button, Json::Value(), Json::Value());
        const int c = om->AddComponent(o, CT_Collider, Json::Value(), Json::Value());
        C_Collider* collider = om->GetComponent<C_Collider>(c);
        collider->shapes.emplace_back(std::make_unique<ShapeSphere>());
        if (!withMesh) return o;
        const std::vector<Vec3> corners = {Vec3(-1, -1, z), Vec3(1, -1, z), Vec3(0, 1, z)};
        collider->shapes.emplace_back(std::make_unique<ShapeMesh>(corners, std::vector<ShapeTriangle>{{0, 1, 2}}));
        return o;
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    InputManager* input = nullptr;
    std::vector<ColliderMap> colliders = std::vector<ColliderMap>(7);
    std::vector<ColliderMap> instances = std::vector<ColliderMap>(7);
};
} // namespace

TEST_F(InputManager_pickTest, CursorRayLeavesTheCameraThroughTheCursor)
{
    PickRay ray = input->CursorRay(0, 0);
    EXPECT_NEAR(ray.origin.z, 10.0f, 1e-4);
    EXPECT_NEAR(ray.direction.z, -1.0f, 1e-4);
    // The top edge of the screen at a 90 degree field of view: 45 degrees up.
    input->cursorY = 0;
    ray = input->CursorRay(0, 0);
    EXPECT_NEAR(ray.direction.y, -ray.direction.z, 1e-4);
}

TEST_F(InputManager_pickTest, NearestSphereWinsAndTiesKeepTheFirst)
{
    // With empty maps the result is -1 for both ids and a zero point, so callers have to look at
    // the object id before using the point.
    const CursorPick none = input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 1000.0f, 0, 0);
    EXPECT_EQ(none.object, -1);
    EXPECT_EQ(none.instance, -1);
    EXPECT_EQ(none.point, Vec3());

    // The far sphere sits in map 0 and the near one in map 3, so distance has to beat map order
    // for the near one to win.
    const int far = Sphere(Vec3(0, 0, -20), 1.0f);
    const int near = Sphere(Vec3(0, 0, 0), 1.0f, 3);
    Sphere(Vec3(0, 0, 0), 1.0f, 5); // Same distance, later map: loses
    const CursorPick pick = input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 1000.0f, 0, 0);
    EXPECT_EQ(pick.object, near);
    // The point lies on the front surface: centre z 0 plus radius 1 gives 1, which is 9 from the
    // camera.
    EXPECT_NEAR(pick.point.z, 1.0f, 1e-4);
    EXPECT_NE(pick.object, far);
    // An inactive object is passed over although its collider is still listed in the map.
    om->GetObject(near)->active = false;
    EXPECT_NE(input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 1000.0f, 0, 0).object, near);
}

TEST_F(InputManager_pickTest, RangeCountsFromTheObjectLessItsRadius)
{
    const int big = Sphere(Vec3(0, 0, -100), 20.0f);
    // Its centre is 110 away, its surface 90: inside a range of 95.
    EXPECT_EQ(input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 95.0f, 0, 0).object, big);
    // The same surface at 90 is beyond a range of 85, so the ray's direct line to the sphere does
    // not count.
    EXPECT_EQ(input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 85.0f, 0, 0).object, -1);
}

TEST_F(InputManager_pickTest, InstancesAreHitByIndex)
{
    const int o = om->CreateObject("Swarm", "", "", "", "");
    om->AddComponent(o, CT_TransformInstance, Json::Value(), Json::Value());
    const int c = om->AddComponent(o, CT_ColliderInstance, Json::Value(), Json::Value());
    C_TransformInstance* transforms = om->GetComponentOf<C_TransformInstance>(o);
    C_ColliderInstance* records = om->GetComponent<C_ColliderInstance>(c);
    // Index 0 at x = 30 is far off the ray and index 1 lies on it, so the expected instance is 1.
    // Transform and collider are pushed together in each round because both lists share the same
    // index.
    for (const Vec3& at : {Vec3(30, 0, 0), Vec3(0, 0, -5)})
    {
        transforms->instances.push_back(LiveInstance(at));
        InstanceCollider record;
        record.shapes.emplace_back(std::make_unique<ShapeSphere>(at, 1.0f));
        records->instanceColliders.push_back(std::move(record));
    }
    instances[2][o] = c;
    const CursorPick pick = input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 1000.0f, 0, 0);
    EXPECT_EQ(pick.object, o);
    EXPECT_EQ(pick.instance, 1);
}

TEST_F(InputManager_pickTest, TheOffsetMovesTheRay)
{
    // The centred ray passes 5 units from this centre, which is more than the radius of 1, so the
    // first pick misses.
    const int side = Sphere(Vec3(5, 0, 0), 1.0f);
    EXPECT_EQ(input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 1000.0f, 0, 0).object, -1);
    // Half a screen width to the right at distance 10 is 10 * aspect; 5 units is a quarter of that.
    const float offset = 640.0f * 5.0f / (10.0f * 1280.0f / 720.0f);
    // The offset works out at 180 pixels, 3200 / 17.78, and leads the ray to x = 5 at z = 0.
    EXPECT_EQ(input->PickUnderCursor(colliders, instances, Vec3(0, 0, 10), 1000.0f, offset, 0).object, side);
}

TEST_F(InputManager_pickTest, OnlyTheNearestButtonIsUnderTheCursor)
{
    // Both triangles lie on the ray, the front one 10 from the camera and the back one 15, so the
    // front one hides the other until it is made inactive.
    const int back = Button(-5.0f);
    const int front = Button(0.0f);
    EXPECT_TRUE(input->IsCursorOverButton(front));
    EXPECT_FALSE(input->IsCursorOverButton(back));
    om->GetObject(front)->active = false;
    EXPECT_TRUE(input->IsCursorOverButton(back));
    input->cursorX = 0; // Off both triangles
    EXPECT_FALSE(input->IsCursorOverButton(back));
}

TEST_F(InputManager_pickTest, ButtonsWithoutACollisionMeshAreSkipped)
{
    // The button still has its sphere shape, which shows that a sphere alone does not make a
    // button hittable here.
    const int plain = Button(0.0f, false);
    EXPECT_FALSE(input->IsCursorOverButton(plain));
    // A mesh whose indices run past its vertices is skipped, not read.
    const int broken = Button(0.0f);
    // The mesh has three vertices, so 2 is the highest valid index and 7 is out of range.
    om->GetComponentOf<C_Collider>(broken)->shapes[1].Mesh()->triangles = {{0, 1, 7}};
    EXPECT_FALSE(input->IsCursorOverButton(broken));
}
