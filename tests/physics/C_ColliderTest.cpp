// The collider through the object passes and the octree: which versus tags find which
// colliders, the pushes and contacts on both sides, boxes and meshes, restarts, pauses,
// disabled colliders and partners that are not there; the shapes from the transform and the
// mesh bounds, the versus-group text, AddContact, AddYaw, the serialised keys and the lines
// bad settings print.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ColliderTestSupport.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"

namespace
{
// Bounds the rounding error where the yaw test compares single floats with std::cos and std::sin.
// The vector checks go through ExpectVec3Near instead.
constexpr float TOLERANCE = 1e-5f;

using C_ColliderTest = CollidersTest;

// A square floor of two triangles in the plane y = 0, facing +y, and one triangle whose
// indices run past the point list.
int AddFloorModel()
{
    auto floor = std::make_unique<Scene>("Floor.obj");
    // The winding decides which way the floor faces. For triangle 0, 1, 2 the edges from point 0
    // are (0, 0, 10) and (10, 0, 10), and their cross product is (0, 100, 0), so the normal is +y.
    // Reordering the indices would turn the floor over and change the direction of the push the
    // mesh test expects.
    floor->points = {Vec3(-5, 0, -5), Vec3(-5, 0, 5), Vec3(5, 0, 5), Vec3(5, 0, -5)};
    floor->triangles = {{0, 1, 2}, {0, 2, 3}, {0, 2, 9}};
    // The returned index is the handle the tests write into a mesh's collisionModelIndex or a
    // blended mesh's modelIndex.
    return Renderer::Instance()->AddModel(std::move(floor));
}
} // namespace

TEST_F(C_ColliderTest, VersusTagsFindTheFiledCollidersOfThatTag)
{
    // A sphere at the origin and one at x = 1.5, both of radius 1: 0.5 deep.
    struct Case
    {
        const char* what;
        const char* first;  // Settings of the collider at the origin
        const char* second; // Settings of the one at x = 1.5
        float firstForce;   // x of each body's force after one frame
        float secondForce;
        size_t contacts; // Each side's contacts for the other
    };
    const Case cases[] = {
        {"one side names the other's tag", R"({"collisiontag": 0, "versusgroup": "1"})", R"({"collisiontag": 1})",
         -0.5f, 0.5f, 1},
        {"both name each other: twice", R"({"collisiontag": 0, "versusgroup": "1"})",
         R"({"collisiontag": 1, "versusgroup": "0"})", -1.0f, 1.0f, 2},
        {"tag -1", R"({"versusgroup": "-1"})", R"({"collisiontag": -1})", -0.5f, 0.5f, 1},
        {"tag 2 among others", R"({"versusgroup": "1,2"})", R"({"collisiontag": 2})", -0.5f, 0.5f, 1},
        {"another tag", R"({"versusgroup": "2"})", R"({"collisiontag": 1})", 0.0f, 0.0f, 0},
        {"tags 3, 5 and 6 are never filed", R"({"versusgroup": "3,5,6"})", R"({"collisiontag": 3})", 0.0f, 0.0f, 0},
        {"tag 5", R"({"versusgroup": "5"})", R"({"collisiontag": 5})", 0.0f, 0.0f, 0},
        {"below -1", R"({"versusgroup": "-2"})", R"({"collisiontag": -2})", 0.0f, 0.0f, 0},
        {"tag 4 is for instanced colliders", R"({"versusgroup": "4"})", R"({"collisiontag": 4})", 0.0f, 0.0f, 0},
        {"a tag outside the table", R"({"versusgroup": "9"})", R"({"collisiontag": 9})", 0.0f, 0.0f, 0},
        {"no versus group", R"({"collisiontag": 0})", R"({"collisiontag": 0})", 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty object list, because colliders left from the case before
        // would sit at the same places and add their own contacts. The printed lines are not
        // cleared here, so the check after the loop covers all the cases: a tag that finds nothing
        // is silent, even one outside the table.
        om->UnloadAll();
        const int first = MakeSolid("First", Vec3(), c.first);
        const int second = MakeSolid("Second", Vec3(1.5f, 0, 0), c.second);
        Start();
        Collide();
        ExpectVec3Near(BodyOf(first).force, Vec3(c.firstForce, 0, 0));
        ExpectVec3Near(BodyOf(second).force, Vec3(c.secondForce, 0, 0));
        EXPECT_EQ(ContactsOf(first, second).size(), c.contacts);
        EXPECT_EQ(ContactsOf(second, first).size(), c.contacts);
        // These loops check nothing when a case expects no contact, so the counts above must be
        // checked as well. In the case handled twice each contact still holds the single push of
        // 0.5; only the force adds up.
        for (const ColliderContact& contact : ContactsOf(first, second))
        {
            EXPECT_EQ(contact.state, CONTACT_COLLISION);
            ExpectVec3Near(contact.vector, Vec3(-0.5f, 0, 0));
        }
        for (const ColliderContact& contact : ContactsOf(second, first))
            ExpectVec3Near(contact.vector, Vec3(0.5f, 0, 0));
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_ColliderTest, ThePushIsDividedByEachBodysMass)
{
    const int light = MakeSolid("Light", Vec3(), R"({"versusgroup": "0"})");
    const int heavy = MakeSolid("Heavy", Vec3(0, 1.5f, 0), "");
    Start();
    // The same push of 0.5 gives 0.5 / 0.5 = 1.0 for the light body and 0.5 / 4 = 0.125 for the
    // heavy one. Unequal masses on the two sides also show that each push is divided by the
    // receiver's own mass and not by its partner's.
    BodyOf(light).mass = 0.5f;
    BodyOf(heavy).mass = 4.0f;
    Collide();
    ExpectVec3Near(BodyOf(light).force, Vec3(0, -1.0f, 0));
    ExpectVec3Near(BodyOf(heavy).force, Vec3(0, 0.125f, 0));
    // The contacts hold the push-outs themselves.
    ExpectVec3Near(ContactsOf(light, heavy).at(0).vector, Vec3(0, -0.5f, 0));
    ExpectVec3Near(ContactsOf(heavy, light).at(0).vector, Vec3(0, 0.5f, 0));
}

TEST_F(C_ColliderTest, BodiesMoveApartInTheFrameOfTheContact)
{
    const int first = MakeSolid("First", Vec3(), R"({"versusgroup": "0"})");
    const int second = MakeSolid("Second", Vec3(1.5f, 0, 0), "");
    Start();
    // The manager has to file the colliders before the object update, since the pair tests look
    // partners up in what was filed. The full object update is used here because the positions are
    // checked, and those change only once the bodies have integrated.
    Manager().Update();
    om->Update(DT);
    // Drag 1 and mass 1: each moves by its force in the same frame.
    ExpectVec3Near(TransformOf(first).position, Vec3(-0.5f, 0, 0));
    ExpectVec3Near(TransformOf(second).position, Vec3(2.0f, 0, 0));
    EXPECT_EQ(ContactsOf(first, second).size(), 1u);
}

// The box's pair test gives the sphere's push; the box side's contact holds its own.
TEST_F(C_ColliderTest, BoxContactsHoldEachSidesOwnPush)
{
    struct Case
    {
        const char* what;
        const char* sphereSettings;
    };
    const Case cases[] = {
        {"a plain sphere", R"({"versusgroup": "0"})"},
        {"a second sphere as detail", R"({"versusgroup": "0", "shapetype": 1})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        // Both objects keep the default tag 0 and name tag 0, so the pair is handled from the
        // box's side and from the ball's side. The bounding radius of 2 makes the spheres overlap
        // at a distance of 1.5, so the test gets as far as the box itself, whose face at x = 1
        // lies 0.5 inside the ball.
        const int box = MakeSolid("Box", Vec3(), R"({"shapetype": 0, "versusgroup": "0"})", 2.0f);
        const int ball = MakeSolid("Ball", Vec3(1.5f, 0, 0), c.sphereSettings);
        Start();
        Collide();
        // Five times the 0.5 the sphere reaches into the unit box, from each side.
        ExpectVec3Near(BodyOf(box).force, Vec3(-5.0f, 0, 0));
        ExpectVec3Near(BodyOf(ball).force, Vec3(5.0f, 0, 0));
        ASSERT_EQ(ContactsOf(box, ball).size(), 2u);
        ASSERT_EQ(ContactsOf(ball, box).size(), 2u);
        for (const ColliderContact& contact : ContactsOf(box, ball)) ExpectVec3Near(contact.vector, Vec3(-2.5f, 0, 0));
        for (const ColliderContact& contact : ContactsOf(ball, box)) ExpectVec3Near(contact.vector, Vec3(2.5f, 0, 0));
    }
}

TEST_F(C_ColliderTest, MeshContactsPushAlongTheMeshPushWhereverTheCentresAre)
{
    const int model = AddFloorModel();
    // The large radius matters as much as the raised centre. The bounding sphere sits at y = 5
    // with radius 10 and the ball at y = 0.5 with radius 1, so they are 4.5 apart and overlap, and
    // the triangles get tested. The ball's lowest point is then y = -0.5, which is 0.5 below the
    // floor.
    const int floor = MakeSolid("Floor", Vec3(), R"({"collisiontag": 1, "shapetype": 2, "versusgroup": "0"})", 10.0f);
    // The floor's bounding sphere lies above the ball: by the centres it would push the ball down.
    MeshOf(floor).boundCentre = Vec3(0, 5, 0);
    const int ball = MakeSolid("Ball", Vec3(0, 0.5f, 0), R"({"versusgroup": "1"})");
    // The callback runs inside Start, early enough for the collider to find the model when it
    // builds its shapes. The two shapes asserted next are the bounding sphere and the mesh.
    Start([&] { MeshOf(floor).collisionModelIndex = model; });
    ASSERT_EQ(ColliderOf(floor).shapes.size(), 2u);
    const ShapeMesh* mesh = ColliderOf(floor).shapes[1].Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->localVertices.size(), 4u);
    EXPECT_EQ(mesh->triangles.size(), 3u); // The bad triangle is kept; the tests skip it

    Collide();
    // Both sides handle the pair: the ball goes up out of the floor, the floor down.
    ExpectVec3Near(BodyOf(ball).force, Vec3(0, 1.0f, 0));
    ExpectVec3Near(BodyOf(floor).force, Vec3(0, -1.0f, 0));
    // Each handling gives a contact of 0.5, and two of them add up to the force of 1.0. These
    // loops would pass on empty lists, so the counts that follow are needed.
    for (const ColliderContact& contact : ContactsOf(ball, floor)) ExpectVec3Near(contact.vector, Vec3(0, 0.5f, 0));
    for (const ColliderContact& contact : ContactsOf(floor, ball)) ExpectVec3Near(contact.vector, Vec3(0, -0.5f, 0));
    EXPECT_EQ(ContactsOf(ball, floor).size(), 2u);
    EXPECT_EQ(ContactsOf(floor, ball).size(), 2u);

    // The world vertices follow the floor's transform.
    TransformOf(floor).position = Vec3(0, 2, 0);
    // The matrix is rebuilt before the shapes are refreshed, so that the new position reaches the
    // vertices: local (-5, 0, -5) becomes (-5, 2, -5). The mesh pointer taken earlier is still
    // used afterwards, so the refresh must rewrite the shape in place and not replace it.
    TransformOf(floor).UpdateMatrix();
    ColliderOf(floor).UpdateShapes();
    ExpectVec3Near(mesh->worldVertices[0], Vec3(-5, 2, -5));
}

TEST_F(C_ColliderTest, MeshShapesComeFromTheMeshOrTheBlendedMesh)
{
    const int model = AddFloorModel();
    struct Case
    {
        const char* what;
        // Two negative values are told apart here: -1 adds the component but leaves it without a
        // model, and -2 leaves the component out. The two situations print different lines.
        int collisionModel; // The Mesh's "collisionmesh", or no Mesh when below -1
        int alphaModel;     // The MeshAlpha's "mesh", or no MeshAlpha when below -1
        bool meshShape;
        const char* line;
    };
    // The choice of source depends on which component is present, not on which one has a usable
    // model. With Mesh at -1 and a valid blended mesh there is no fallback: the line blames the
    // Mesh and no mesh shape is made. Every failing case still keeps the bounding sphere.
    const Case cases[] = {
        {"the mesh's collision model", model, -2, true, ""},
        {"the mesh wins over the blended mesh", -1, model, false,
         R"(PHYSICS: "Rock" Collider "shapetype" 2 needs a model: Mesh "collisionmesh" -1 names none, no mesh shape)"},
        {"a model index out of range", 99, -2, false,
         R"(PHYSICS: "Rock" Collider "shapetype" 2 needs a model: Mesh "collisionmesh" 99 names none, no mesh shape)"},
        {"the blended mesh's model", -2, model, true, ""},
        {"a blended mesh without a model", -2, -1, false,
         R"(PHYSICS: "Rock" Collider "shapetype" 2 needs a model: MeshAlpha "mesh" -1 names none, no mesh shape)"},
        {"no mesh at all", -2, -2, false,
         R"(PHYSICS: "Rock" Collider "shapetype" 2 needs a Mesh or a MeshAlpha, no mesh shape)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        // The whole list is compared with this case's one expected line, so output from the case
        // before has to go first.
        lines.clear();
        const int rock = om->CreateObject("Rock", "Rock.json", "", "", "");
        om->AddComponent(rock, CT_Transform, Json::Value(), Json::Value());
        if (c.collisionModel >= -1) AddBareMesh(rock);
        if (c.alphaModel >= -1) om->AddComponent(rock, CT_MeshAlpha, Json::Value(), Json::Value());
        const Json::Value config = ParseJson(R"({"shapetype": 2})");
        om->AddComponent(rock, CT_Collider, config, config);
        // After the load, which gives the blended mesh its "mesh" (the cube).
        Start([&] {
            if (c.collisionModel >= -1) MeshOf(rock).collisionModelIndex = c.collisionModel;
            if (c.alphaModel >= -1) om->GetComponentOf<C_MeshAlpha>(rock)->modelIndex = c.alphaModel;
        });
        const std::vector<ShapeEntry>& shapes = ColliderOf(rock).shapes;
        // This must stop the test when the count is wrong, because the second entry is read below
        // whenever a mesh shape is expected.
        ASSERT_EQ(shapes.size(), c.meshShape ? 2u : 1u);
        EXPECT_EQ(shapes[0].kind, SHAPE_SPHERE);
        if (c.meshShape)
        {
            EXPECT_EQ(shapes[1].kind, SHAPE_MESH);
        }
        EXPECT_EQ(lines, LinesOf(c.line));
        // The object plays on with its bounding sphere.
        Collide();
    }
}

TEST_F(C_ColliderTest, ShapesFollowTheTransformAndTheMeshBounds)
{
    const int rock = MakeSolid("Rock", Vec3(10, 0, 0), R"({"shapetype": 0})", 2.0f);
    MeshOf(rock).boundCentre = Vec3(0, 1, 0);
    MeshOf(rock).boxCentre = Vec3(1, 0, 0);
    MeshOf(rock).halfExtents = Vec3(1, 2, 3);
    Start();
    C_Transform& transform = TransformOf(rock);
    transform.rotation = Vec3(0, 90, 0);
    // Three different factors show which one reaches which number. The bound centre (0, 1, 0) is
    // scaled by 3 in y and moved by 10 in x, giving (10, 3, 0); the turn about y leaves it alone.
    // A sphere cannot stretch, so its radius takes the largest factor.
    transform.scale = Vec3(1, 3, 2);
    transform.UpdateMatrix();
    Collide();

    const C_Collider& collider = ColliderOf(rock);
    // The sphere and the box are references into the collider's shapes and are read again after
    // later refreshes, so they show the new values only because a refresh updates the existing
    // shapes.
    const ShapeSphere& sphere = SphereOf(collider.shapes);
    ExpectVec3Near(sphere.Centre(), Vec3(10, 3, 0));
    EXPECT_EQ(sphere.centre.w, 1.0f);
    EXPECT_FLOAT_EQ(sphere.radius, 6.0f); // Radius 2 times the largest scale component
    const ShapeOBB& box = *collider.shapes.at(1).Box();
    ExpectVec3Near(box.Centre(), Vec3(10, 0, 1)); // The box centre turned from +x to +z
    // The half extents (1, 2, 3) are multiplied by the scale (1, 3, 2) component by component, in
    // the box's own axes. The rotation is carried by the axes alone and does not swap the extents.
    ExpectVec3Near(box.halfExtents, Vec3(1, 6, 6));
    ExpectVec3Near(Vec3(box.axis0.x, box.axis0.y, box.axis0.z), Vec3(0, 0, 1));
    ExpectVec3Near(Vec3(box.axis2.x, box.axis2.y, box.axis2.z), Vec3(-1, 0, 0));
    EXPECT_FLOAT_EQ(box.axis1.y, 1.0f);
    EXPECT_EQ(box.axis0.w, 0.0f);
    EXPECT_FLOAT_EQ(collider.axisX.z, 1.0f); // The axes are unit length whatever the scale

    // A mirrored or spoilt scale: the largest size, and a sphere that touches nothing.
    transform.scale = Vec3(-4, 1, 1);
    ColliderOf(rock).UpdateAxes();
    ColliderOf(rock).UpdateShapes();
    EXPECT_FLOAT_EQ(sphere.radius, 8.0f);
    ExpectVec3Near(box.halfExtents, Vec3(4, 2, 3));
    transform.scale = Vec3(1, std::numeric_limits<float>::quiet_NaN(), 1);
    ColliderOf(rock).UpdateShapes();
    EXPECT_FALSE(std::isfinite(sphere.radius));
}

TEST_F(C_ColliderTest, ASpoiltScaleTouchesNothing)
{
    const int first = MakeSolid("First", Vec3(), R"({"versusgroup": "0"})");
    const int second = MakeSolid("Second", Vec3(0.5f, 0, 0), "");
    // With a finite scale of 1 these spheres would overlap by 1 + 1 - 0.5 = 1.5, so the missing
    // contact can only come from the infinite component. The force is compared exactly, as even a
    // tiny or non-finite push would be wrong.
    TransformOf(second).scale = Vec3(1, std::numeric_limits<float>::infinity(), 1);
    Start();
    Collide();
    EXPECT_TRUE(ColliderOf(first).contacts.empty());
    EXPECT_EQ(BodyOf(first).force, Vec3());
}

// Entry 0 is the bounding sphere and entry 1 the detail shape. Both are worked out from the same
// mesh bounds and transform, so their values are compared exactly and not within a tolerance.
TEST_F(C_ColliderTest, ShapeTypeOneGivesTwoEqualSpheres)
{
    const int rock = MakeSolid("Rock", Vec3(1, 2, 3), R"({"shapetype": 1})", 1.5f);
    Start();
    const std::vector<ShapeEntry>& shapes = ColliderOf(rock).shapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(SphereOf(shapes, 0).Centre(), SphereOf(shapes, 1).Centre());
    EXPECT_EQ(SphereOf(shapes, 0).radius, SphereOf(shapes, 1).radius);
    ExpectVec3Near(SphereOf(shapes, 1).Centre(), Vec3(1, 2, 3));
    EXPECT_EQ(SphereOf(shapes, 1).radius, 1.5f);
}

// With no mesh to supply bounds, the collider falls back to radius 1 and no centre offset, so it
// can still be found and tested.
TEST_F(C_ColliderTest, WithoutAMeshTheSphereIsAUnitSphereAtTheTransform)
{
    const int rock = om->CreateObject("Rock", "Rock.json", "", "", "");
    om->AddComponent(rock, CT_Transform, ParseJson(R"({"position": [4, 5, 6]})"), Json::Value());
    om->AddComponent(rock, CT_Collider, Json::Value(), Json::Value());
    Start();
    ExpectVec3Near(SphereOf(ColliderOf(rock).shapes).Centre(), Vec3(4, 5, 6));
    EXPECT_EQ(SphereOf(ColliderOf(rock).shapes).radius, 1.0f);
}

TEST_F(C_ColliderTest, VersusGroupTextsReadAsTheRuntimesAtoiWould)
{
    struct Case
    {
        const char* text;
        std::vector<int> group;
    };
    // Each piece between commas is read by itself, and a piece without digits counts as 0. So "1,"
    // gives 1 and then 0 for the empty piece after the comma, and ",," gives three zeros of which
    // one is kept. In " 7x" the leading space is skipped and reading stops at the x. Numbers too
    // large for an int end at its limits. Only a wholly empty text gives no tags.
    const Case cases[] = {
        {"0,2,0", {0, 2}},
        {"1,", {1, 0}},
        {"2, 1", {2, 1}},
        {"", {}},
        {"none", {0}},
        {"-1", {-1}},
        {",,", {0}},
        {" 7x,+8", {7, 8}},
        {"99999999999999999999", {INT_MAX}},
        {"-99999999999,3", {INT_MIN, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        om->UnloadAll();
        Json::Value settings(Json::objectValue);
        settings["versusgroup"] = c.text;
        const int rock = MakeSolid("Rock", Vec3(), "");
        // The text is placed in the component's config before Start, which parses it into the
        // versus group.
        ColliderOf(rock).config = settings;
        Start();
        EXPECT_EQ(ColliderOf(rock).versusGroup, c.group);
    }
    EXPECT_TRUE(lines.empty());

    // Tags already in the list are not added again.
    C_Collider& collider = ColliderOf(om->FindObjectIndex("Rock"));
    collider.AddVersusTags("3,-99999999999,4");
    EXPECT_EQ(collider.versusGroup, (std::vector<int>{INT_MIN, 3, 4}));

    // A huge list stops at the cap with one line; repeats of known tags still pass.
    std::string many = "4,3";
    // The group already holds 3 tags, so the 29 from 100 to 128 fill it to 32 and all later ones
    // are dropped. The single line matters because nearly two hundred thousand tags are refused in
    // this one call.
    for (int tag = 100; tag < 200000; ++tag) many += "," + std::to_string(tag);
    collider.AddVersusTags(many);
    EXPECT_EQ(collider.versusGroup.size(), 32u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"versusgroup\" holds more than 32 tags"), std::string::npos);
}

TEST_F(C_ColliderTest, RestartKeepsTheVersusGroupAndShapesAndRegistersAgain)
{
    const int rock = MakeSolid("Rock", Vec3(), R"({"collisiontag": 2, "versusgroup": "0,1", "shapetype": 0})");
    Start();
    C_Collider& collider = ColliderOf(rock);
    // These raw pointers serve only to compare identity: the restart must keep the same shape
    // objects, since code that holds a pointer to one would otherwise be left with a dangling
    // pointer.
    const Shape* sphere = collider.shapes.at(0).shape.get();
    const Shape* box = collider.shapes.at(1).shape.get();
    EXPECT_EQ(Manager().MapForTag(TAG_ENEMY).count(rock), 1u);

    Manager().Clear();
    EXPECT_TRUE(Manager().MapForTag(TAG_ENEMY).empty());
    TransformOf(rock).position = Vec3(3, 0, 0);
    Start();
    EXPECT_EQ(Manager().MapForTag(TAG_ENEMY).count(rock), 1u);
    // The group is parsed again on a restart but does not grow, because tags already present are
    // skipped. The list of shape types has no such check and gains an entry each time, so its
    // length is not the number of detail shapes.
    EXPECT_EQ(collider.versusGroup, (std::vector<int>{0, 1}));
    ASSERT_EQ(collider.shapes.size(), 2u);
    EXPECT_EQ(collider.shapes[0].shape.get(), sphere);
    EXPECT_EQ(collider.shapes[1].shape.get(), box);
    EXPECT_EQ(collider.shapeTypes, (std::vector<int>{0, 0})); // Appended again, no shape added
    // The start refreshed the shapes from the transform it read again.
    ExpectVec3Near(SphereOf(collider.shapes).Centre(), Vec3());
}

TEST_F(C_ColliderTest, WhilePausedShapesStayAndNothingIsRecorded)
{
    const int first = MakeSolid("First", Vec3(), R"({"versusgroup": "0"})");
    const int second = MakeSolid("Second", Vec3(5, 0, 0), "");
    Start();
    engine.app->run.paused = true;
    // At x = 1.5 the second sphere would overlap the first by 0.5, so the empty contacts below
    // come from the pause and not from the distance.
    TransformOf(second).position = Vec3(1.5f, 0, 0);
    TransformOf(second).UpdateMatrix();
    Collide();
    ExpectVec3Near(SphereOf(ColliderOf(second).shapes).Centre(), Vec3(5, 0, 0));
    EXPECT_TRUE(ColliderOf(first).contacts.empty());
    EXPECT_EQ(BodyOf(first).force, Vec3());

    engine.app->run.paused = false;
    Collide(); // The first collider tests before the second's update moves its sphere
    ExpectVec3Near(SphereOf(ColliderOf(second).shapes).Centre(), Vec3(1.5f, 0, 0));
    // The second sphere was left at x = 1.5 by the frame before, so the first collider now finds
    // it. A move can therefore take one extra frame to be noticed, depending on the order in which
    // the colliders update.
    Collide();
    EXPECT_EQ(ContactsOf(first, second).size(), 1u);
}

TEST_F(C_ColliderTest, DisabledCollidersRefreshButTestNothingAndAreSkipped)
{
    const int first = MakeSolid("First", Vec3(), R"({"versusgroup": "0"})");
    const int second = MakeSolid("Second", Vec3(1.5f, 0, 0), R"({"versusgroup": "0"})");
    // The swarm's instance touches the first collider from the other side but is 3 away from the
    // second, beyond the two radii together. It shows that instanced colliders skip a disabled
    // partner too.
    const int swarm = MakeSwarm("Swarm", {Vec3(-1.5f, 0, 0)}, "");
    Start();
    InstancesOf(swarm).versusGroup = {0};
    ColliderOf(first).disabled = true;
    // The small move proves that a disabled collider still refreshes its sphere. The distance to
    // the second becomes about 1.52, still less than 2, so the spheres touch and only the disabled
    // flag prevents contacts.
    TransformOf(first).position = Vec3(0, 0.25f, 0);
    TransformOf(first).UpdateMatrix();
    Collide();
    ExpectVec3Near(SphereOf(ColliderOf(first).shapes).Centre(), Vec3(0, 0.25f, 0));
    EXPECT_TRUE(ColliderOf(first).contacts.empty());
    EXPECT_TRUE(ColliderOf(second).contacts.empty());
    EXPECT_TRUE(InstancesOf(swarm).instanceColliders[0].contacts.empty());
    EXPECT_EQ(BodyOf(first).force, Vec3());
    EXPECT_EQ(BodyOf(second).force, Vec3());

    ColliderOf(first).disabled = false;
    Collide();
    // The first and second name each other's tag, so they record two contacts. The plain collider
    // does not name tag 4, so the pair with the swarm is handled once, from the swarm's side.
    EXPECT_EQ(ContactsOf(first, second).size(), 2u);
    EXPECT_EQ(InstanceContactsOf(swarm, 0, first).size(), 1u);
}

TEST_F(C_ColliderTest, PartnersThatAreNotThereAreSkipped)
{
    struct Case
    {
        const char* what;
        bool firstHasBody;
        bool secondHasBody;
        bool secondActive;
        bool secondPending;
    };
    const Case cases[] = {
        {"own object without a body", false, true, true, false},
        {"partner without a body", true, false, true, false},
        {"inactive partner", true, true, false, false},
        {"partner pending destruction", true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        const int first = MakeSolid("First", Vec3(), R"({"versusgroup": "0"})", 1.0f, c.firstHasBody);
        const int second = MakeSolid("Second", Vec3(1.5f, 0, 0), "", 1.0f, c.secondHasBody);
        Start();
        // Filed, then gone by the time the pair tests run.
        Manager().Update();
        om->GetObject(second)->active = c.secondActive;
        om->GetObject(second)->pendingDestroy = c.secondPending;
        UpdateColliders();
        // Both sides must stay empty even when only one body is missing. The pair is dropped as a
        // whole, so no object is left with a contact or a push that its partner lacks.
        EXPECT_TRUE(ColliderOf(first).contacts.empty());
        EXPECT_TRUE(ColliderOf(second).contacts.empty());
        // The case without an own body has nothing to read a force from, so BodyOf is asked only
        // when the body was added.
        if (c.firstHasBody)
        {
            EXPECT_EQ(BodyOf(first).force, Vec3());
        }
    }

    // A collider pending destruction runs nothing of its own either.
    om->UnloadAll();
    const int first = MakeSolid("First", Vec3(), R"({"versusgroup": "0"})");
    const int second = MakeSolid("Second", Vec3(1.5f, 0, 0), "");
    Start();
    // The first is the only one that names a tag, so the second staying empty shows that the
    // pending collider ran no tests. Its sphere also remains at the origin although the transform
    // has moved to y = 3, unlike a disabled collider, which goes on refreshing.
    om->GetObject(first)->pendingDestroy = true;
    TransformOf(first).position = Vec3(0, 3, 0);
    Collide();
    EXPECT_TRUE(ColliderOf(second).contacts.empty());
    ExpectVec3Near(SphereOf(ColliderOf(first).shapes).Centre(), Vec3());
}

TEST_F(C_ColliderTest, AddContactKeepsOnlyTheFirstStateForAnObject)
{
    const int rock = MakeSolid("Rock", Vec3(), "");
    Start();
    C_Collider& collider = ColliderOf(rock);
    // Whoever reads the list sees at most one special state for each partner, however often the
    // pair is handled in a frame. For object 7 the second hit and the later explosion are both
    // stored as plain collisions, but their vectors are kept. Object 3 has its own list, so its
    // explosion is still a first state.
    collider.AddContact(7, Vec3(1, 0, 0), CONTACT_HIT);
    collider.AddContact(7, Vec3(2, 0, 0), CONTACT_HIT);
    collider.AddContact(3, Vec3(0, 1, 0), CONTACT_EXPLOSION);
    collider.AddContact(7, Vec3(3, 0, 0), CONTACT_EXPLOSION);
    EXPECT_EQ(collider.contacts.at(7), (std::vector<ColliderContact>{{CONTACT_HIT, Vec3(1, 0, 0)},
                                                                     {CONTACT_COLLISION, Vec3(2, 0, 0)},
                                                                     {CONTACT_COLLISION, Vec3(3, 0, 0)}}));
    EXPECT_EQ(collider.contacts.at(3), (std::vector<ColliderContact>{{CONTACT_EXPLOSION, Vec3(0, 1, 0)}}));
    EXPECT_EQ(collider.contacts.begin()->first, 3); // Ascending object index
}

TEST_F(C_ColliderTest, AddYawTurnsTheOwnerAndItsAxesAtOnce)
{
    const int ship = MakeSolid("Ship", Vec3(), "");
    const int loose = om->CreateObject("Loose", "Loose.json", "", "", "");
    om->AddComponent(loose, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(loose, CT_RigidBody, Json::Value(), Json::Value());
    Start();
    // The rotation is written without rebuilding the matrix, so the axes are still those of yaw 0.
    // The checks expect 10 + 4.5 = 14.5 degrees, which holds only if AddYaw rebuilds from the full
    // rotation and does not just turn the old axes by 4.5.
    TransformOf(ship).rotation = Vec3(0, 10, 0);
    ColliderOf(ship).AddYaw(4.5f);
    EXPECT_FLOAT_EQ(TransformOf(ship).rotation.y, 14.5f);
    const float angle = 14.5f * static_cast<float>(MATH_PI_DOUBLE) / 180.0f;
    const Vec4 axis = ColliderOf(ship).axisX;
    EXPECT_NEAR(axis.x, std::cos(angle), TOLERANCE);
    EXPECT_NEAR(axis.z, std::sin(angle), TOLERANCE);
    EXPECT_NEAR(TransformOf(ship).model[2], std::sin(angle), TOLERANCE); // The matrix is rebuilt too

    // The rigid body forwards to its collider, and without one does nothing.
    BodyOf(ship).AddYaw(4.5f);
    EXPECT_FLOAT_EQ(TransformOf(ship).rotation.y, 19.0f);
    const Vec3 before = TransformOf(loose).rotation;
    BodyOf(loose).AddYaw(4.5f);
    EXPECT_EQ(TransformOf(loose).rotation, before);
}

TEST_F(C_ColliderTest, SerializeWritesTheTagShapeTypeAndVersusGroup)
{
    const int rock = MakeSolid("Rock", Vec3(), R"({"collisiontag": 1, "versusgroup": "0,2,0", "shapetype": 0,
                                                  "WeaponOwner": 1})");
    const int bare = MakeSolid("Bare", Vec3(), "");
    Start();
    EXPECT_EQ(ColliderOf(rock).weaponOwner, 1);
    const Json::Value out = ColliderOf(rock).Serialize(false);
    // The names come back sorted, so this compares the complete set of keys. The weapon owner is
    // read from the settings but not written. The group is written as held in memory, which is why
    // the repeated 0 is gone and the size is 2.
    EXPECT_EQ(out.getMemberNames(),
              (std::vector<std::string>{"collisiontag", "shapetype", "versusgroup", "versusgroupsize"}));
    EXPECT_EQ(out["collisiontag"].asInt(), 1);
    EXPECT_EQ(out["shapetype"].asInt(), 0);
    EXPECT_EQ(out["versusgroup"].asString(), "0,2");
    EXPECT_TRUE(out["versusgroupsize"].isUInt());
    EXPECT_EQ(out["versusgroupsize"].asUInt(), 2u);

    // No "shapetype" without one; an empty group is an empty text, which reads back as none.
    const Json::Value bareOut = ColliderOf(bare).Serialize(true);
    EXPECT_EQ(bareOut.getMemberNames(), (std::vector<std::string>{"collisiontag", "versusgroup", "versusgroupsize"}));
    EXPECT_EQ(bareOut["versusgroup"].asString(), "");
    EXPECT_EQ(bareOut["versusgroupsize"].asUInt(), 0u);
}

TEST_F(C_ColliderTest, BadSettingsPrintOneLineAndKeepTheDefault)
{
    struct Case
    {
        const char* settings;
        int tag;
        bool filed; // In one of the manager's maps
        const char* line;
    };
    // Bad values fall into three kinds. A wrong type or an unknown shape type prints a line and
    // leaves the default. A tag such as 9 or -5 is a valid integer, so it is kept without a line,
    // but the collider is in no map and cannot be found by tag. A null counts as a missing setting
    // and prints nothing.
    const Case cases[] = {
        {R"({"shapetype": 7})", 0, true,
         R"(PHYSICS: "Rock" Collider "shapetype" 7 must be 0, 1 or 2, no detail shape)"},
        {R"({"shapetype": -1})", 0, true,
         R"(PHYSICS: "Rock" Collider "shapetype" -1 must be 0, 1 or 2, no detail shape)"},
        {R"({"shapetype": "box"})", 0, true, R"(JSON: Rock.json : "shapetype" is not an integer, default kept)"},
        {R"({"collisiontag": "ship"})", 0, true, R"(JSON: Rock.json : "collisiontag" is not an integer, default kept)"},
        {R"({"versusgroup": 12})", 0, true, R"(JSON: Rock.json : "versusgroup" is not a string, default kept)"},
        {R"({"collisiontag": 9})", 9, false, ""},
        {R"({"collisiontag": -5})", -5, false, ""},
        {R"({"shapetype": null, "collisiontag": null})", 0, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        om->UnloadAll();
        // Registrations are counted below, so entries from the case before have to be cleared;
        // unloading the objects is not relied on for that.
        Manager().Clear();
        lines.clear();
        const int rock = MakeSolid("Rock", Vec3(), c.settings);
        Start();
        EXPECT_EQ(ColliderOf(rock).collisionTag, c.tag);
        EXPECT_EQ(ColliderOf(rock).shapes.size(), 1u);
        EXPECT_TRUE(ColliderOf(rock).shapeTypes.empty());
        EXPECT_TRUE(ColliderOf(rock).versusGroup.empty());
        EXPECT_EQ(lines, LinesOf(c.line));
        // Adding up over every map catches a collider filed twice or under the wrong tag, which a
        // look into the expected map alone would miss.
        size_t maps = 0;
        for (int map = 0; map < COLLIDER_MAP_COUNT; ++map) maps += Manager().Map(map).count(rock);
        EXPECT_EQ(maps, c.filed ? 1u : 0u);
    }
}
