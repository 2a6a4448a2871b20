// The camera collider: its sphere at Initialize, which colliders block the chase camera, the
// two flags frame by frame, and where the sphere stands for each tag of a frame.
#include "physics/C_CamCollider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"
#include "ship/C_CameraFollow.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr float CAMERA_RADIUS = 300.0f;

// Where the camera stands: 200 above a large floor in z = 0, inside the camera sphere's
// reach of the floor. FAR_ABOVE is within reach of the floor's bounding sphere only.
const Vec3 ABOVE(0, 0, 200);
const Vec3 FAR_ABOVE(0, 0, 400);
const Vec3 ELSEWHERE(50000, 0, 0);

enum class Detail
{
    NONE,   // The bounding sphere alone
    BOX,    // A box of half size 1000 at the centre
    SPHERE, // A second sphere as large as the bounding one
    MESH,   // A floor triangle in z = 0 around the origin, 2000 across, wherever the centre is
};

struct Rock
{
    Rock(int tag_ = TAG_ASTEROIDS, Detail detail_ = Detail::MESH, const Vec3& centre_ = Vec3(),
         const Vec3& velocity_ = Vec3(), bool body_ = true, bool disabled_ = false, bool active_ = true)
        : tag(tag_), detail(detail_), centre(centre_), velocity(velocity_), body(body_), disabled(disabled_),
          active(active_)
    {
    }

    int tag = TAG_ASTEROIDS;
    Detail detail = Detail::MESH;
    Vec3 centre;
    Vec3 velocity;
    bool body = true;
    bool disabled = false;
    bool active = true;
};

std::vector<ShapeEntry> ShapesOf(const Rock& r)
{
    constexpr float SIZE = 1000.0f;
    std::vector<ShapeEntry> shapes;
    shapes.emplace_back(std::make_unique<ShapeSphere>(r.centre, SIZE));
    if (r.detail == Detail::BOX)
    {
        auto box = std::make_unique<ShapeOBB>();
        box->centre = Vec4(r.centre.x, r.centre.y, r.centre.z, 1);
        box->halfExtents = Vec3(SIZE, SIZE, SIZE);
        shapes.emplace_back(std::move(box));
    }
    if (r.detail == Detail::SPHERE) shapes.emplace_back(std::make_unique<ShapeSphere>(r.centre, SIZE));
    if (r.detail == Detail::MESH)
    {
        const std::vector<Vec3> floor = {Vec3(-SIZE, -SIZE, 0), Vec3(SIZE, -SIZE, 0), Vec3(0, SIZE, 0)};
        shapes.emplace_back(std::make_unique<ShapeMesh>(floor, std::vector<ShapeTriangle>{{0, 1, 2}}));
    }
    return shapes;
}

class C_CamColliderTest : public HeadlessObjectsTest
{
protected:
    // A camera object at position with its chase camera anchored there; Initialize has run.
    void MakeCamera(const Vec3& position, bool withFollow = true, const Json::Value& config = Json::Value())
    {
        camera = om->CreateObject("Camera", "", "", "", "");
        om->GetComponent<C_Transform>(om->AddComponent(camera, CT_Transform, Json::Value(), Json::Value()))->position =
            position;
        if (withFollow)
        {
            om->AddComponent(camera, CT_CameraFollow, Json::Value(), Json::Value());
            Follow().anchorPosition = position;
        }
        om->AddComponent(camera, CT_CamCollider, config, config);
        Cam().Load();
        Cam().Initialize();
    }

    // An object with a collider of r's shapes filed under r's tag; its index.
    int MakeRock(const Rock& r, int object = -1)
    {
        const int o = object >= 0 ? object : om->CreateObject("Rock", "", "", "", "");
        if (r.body)
            om->GetComponent<C_RigidBody>(om->AddComponent(o, CT_RigidBody, Json::Value(), Json::Value()))->velocity =
                r.velocity;
        C_Collider& collider =
            *om->GetComponent<C_Collider>(om->AddComponent(o, CT_Collider, Json::Value(), Json::Value()));
        collider.shapes = ShapesOf(r);
        collider.collisionTag = r.tag;
        collider.disabled = r.disabled;
        CollisionManager::Instance()->AddCollider(collider, r.tag);
        om->GetObject(o)->active = r.active;
        return o;
    }

    C_CamCollider& Cam() { return *om->GetComponentOf<C_CamCollider>(camera); }
    C_CameraFollow& Follow() { return *om->GetComponentOf<C_CameraFollow>(camera); }

    int camera = -1;
};
} // namespace

TEST_F(C_CamColliderTest, InitializePlacesA300SphereAtTheTransformWhateverTheData)
{
    MakeCamera(Vec3(1, 2, 3), true, ParseJson(R"({"radius": 5, "Radius": 5, "sphere": {"radius": 5}})"));
    EXPECT_FLOAT_EQ(Cam().sphere.radius, CAMERA_RADIUS);
    ExpectVec3Near(Cam().sphere.Centre(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(Cam().sphere.centre.w, 1);
    EXPECT_EQ(Cam().versusGroup, (std::vector<int>{TAG_ASTEROIDS, TAG_NONE}));
    EXPECT_TRUE(Cam().Serialize(false).isNull());

    // A restart appends the pair again.
    Cam().Initialize();
    EXPECT_EQ(Cam().versusGroup, (std::vector<int>{TAG_ASTEROIDS, TAG_NONE, TAG_ASTEROIDS, TAG_NONE}));

    // Without a transform the sphere stays at the origin with its radius of 1.
    const int bare = om->CreateObject("Bare", "", "", "", "");
    C_CamCollider& cam =
        *om->GetComponent<C_CamCollider>(om->AddComponent(bare, CT_CamCollider, Json::Value(), Json::Value()));
    cam.Initialize();
    ExpectVec3Near(cam.sphere.Centre(), Vec3());
    EXPECT_FLOAT_EQ(cam.sphere.radius, 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_CamColliderTest, OnlyEnabledMeshCollidersOfTagsOneAndMinusOneBlock)
{
    struct Case
    {
        const char* what;
        Rock rock;
        Vec3 cameraAt;
        bool blocked;
    };
    const Case cases[] = {
        {"tag 1 mesh within reach", {}, ABOVE, true},
        {"tag -1 mesh within reach", {TAG_NONE}, ABOVE, true},
        {"tag 0 mesh", {TAG_MAINSHIP}, ABOVE, false},
        {"tag 2 mesh", {TAG_ENEMY}, ABOVE, false},
        {"bounding sphere only, camera at its centre", {TAG_ASTEROIDS, Detail::NONE}, Vec3(), false},
        {"box detail, camera inside it", {TAG_ASTEROIDS, Detail::BOX}, Vec3(), false},
        {"sphere detail, camera inside it", {TAG_ASTEROIDS, Detail::SPHERE}, Vec3(), false},
        {"bounding sphere touched, mesh not", {}, FAR_ABOVE, false},
        // Both the bounding sphere (at z = -1000) and the floor come within reach a step ahead only.
        {"a step ahead", {TAG_ASTEROIDS, Detail::MESH, Vec3(0, 0, -1000), Vec3(0, 0, 150)}, FAR_ABOVE, true},
        {"mesh within reach, bounding sphere not", {TAG_ASTEROIDS, Detail::MESH, ELSEWHERE}, ABOVE, false},
        {"disabled", {TAG_ASTEROIDS, Detail::MESH, Vec3(), Vec3(), true, true}, ABOVE, false},
        {"inactive object", {TAG_ASTEROIDS, Detail::MESH, Vec3(), Vec3(), true, false, false}, ABOVE, false},
        {"no rigid body", {TAG_ASTEROIDS, Detail::MESH, Vec3(), Vec3(), false}, ABOVE, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CollisionManager::Instance()->Clear();
        MakeCamera(c.cameraAt);
        MakeRock(c.rock);
        Cam().Update(DT);
        EXPECT_EQ(Follow().obstructed, c.blocked);
        EXPECT_EQ(Follow().obstructionChanged, c.blocked);
    }
}

TEST_F(C_CamColliderTest, TheCamerasOwnMeshColliderDoesNotBlock)
{
    MakeCamera(ABOVE);
    MakeRock({}, camera);
    Cam().Update(DT);
    EXPECT_FALSE(Follow().obstructed);
}

TEST_F(C_CamColliderTest, FlagsChangeOnEnteringAndLeavingOnlyAlsoWhilePaused)
{
    struct Frame
    {
        bool rockThere;
        bool blocked;
        bool changed;
    };
    const Frame frames[] = {
        {false, false, false}, {true, true, true},    {true, true, false}, {true, true, false},
        {false, false, true},  {false, false, false}, {true, true, true},
    };
    for (const bool paused : {false, true})
    {
        SCOPED_TRACE(paused ? "paused" : "running");
        engine.app->run.paused = paused;
        CollisionManager::Instance()->Clear();
        MakeCamera(ABOVE);
        const int rock = MakeRock({});
        int frame = 0;
        for (const Frame& f : frames)
        {
            SCOPED_TRACE(testing::Message() << "frame " << frame++);
            om->GetComponentOf<C_Collider>(rock)->disabled = !f.rockThere;
            Cam().Update(DT);
            EXPECT_EQ(Follow().obstructed, f.blocked);
            EXPECT_EQ(Follow().obstructionChanged, f.changed);
            // The chase camera reacts and clears the change.
            Follow().obstructionChanged = false;
        }
    }
}

TEST_F(C_CamColliderTest, BlockedOnlyUnderTagMinusOneReportsAChangeEveryFrame)
{
    MakeCamera(ABOVE);
    MakeRock({TAG_NONE});
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        Cam().Update(DT);
        // The tag 1 walk finds nothing and clears the flag; the tag -1 walk sets it again.
        EXPECT_TRUE(Follow().obstructed);
        EXPECT_TRUE(Follow().obstructionChanged);
        Follow().obstructionChanged = false;
    }
}

TEST_F(C_CamColliderTest, FirstTagSeesLastFramesPositionLaterTagsTheAnchor)
{
    // A tag 1 floor under the transform, the anchor far away: blocked in the first frame only.
    MakeCamera(ABOVE);
    MakeRock({});
    Follow().anchorPosition = ELSEWHERE;
    Cam().Update(DT);
    EXPECT_TRUE(Follow().obstructed);
    ExpectVec3Near(Cam().sphere.Centre(), ELSEWHERE);
    Cam().Update(DT);
    EXPECT_FALSE(Follow().obstructed);

    // A tag -1 floor under the anchor only: the second tag of the first frame finds it.
    CollisionManager::Instance()->Clear();
    MakeCamera(ELSEWHERE);
    MakeRock({TAG_NONE});
    Follow().anchorPosition = ABOVE;
    Cam().Update(DT);
    EXPECT_TRUE(Follow().obstructed);
}

TEST_F(C_CamColliderTest, WithoutAChaseCameraTheUpdateDoesNothing)
{
    MakeCamera(ABOVE, false);
    MakeRock({});
    Cam().sphere.centre = Vec4(5, 6, 7, 1);
    Cam().Update(DT);
    ExpectVec3Near(Cam().sphere.Centre(), Vec3(5, 6, 7));
}
