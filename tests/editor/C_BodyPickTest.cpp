// Pick volumes fitted by the real loader and object model: which objects get one, the
// sphere and box of each fixture transform, the box's 36 vertices, mesh before transparent
// mesh, owners without bounds or transform, and values that must not reach the shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/C_Transform.h"
#include "editor/C_BodyPick.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelTestSupport.h"

namespace
{
constexpr float TOLERANCE = 1e-4f;

// The box model: bounding sphere at (1, 2, 3) of radius 5, box centred at (0.5, -1, 2) with
// half sizes (1, 2, 3). The pane: sphere at (0, 0, 0) of radius 9, box half sizes (4, 4, 0.5).
void AddModel(const char* name, const Vec3& sphereCentre, float radius, const Vec3& boxCentre, const Vec3& size)
{
    auto model = std::make_unique<Scene>(name);
    model->points = {boxCentre - size * 0.5f, boxCentre + size * 0.5f};
    model->sphereCentre = sphereCentre;
    model->sphereRadius = radius;
    model->box.centre = boxCentre;
    model->box.size = size;
    Renderer::Instance()->AddModel(std::move(model));
}

class C_BodyPickTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/editor/";
        AddModel("PickBox.obj", {1, 2, 3}, 5.0f, {0.5f, -1, 2}, {2, 4, 6});
        AddModel("PickPane.obj", {0, 0, 0}, 9.0f, {0, 0, 0}, {8, 8, 1});
    }

    void StartLevel()
    {
        engine.app->run.levelFile = "Level_Pick.json";
        levels->LoadLevelFile(engine.app->run.levelFile);
        objects->LoadAll();
        objects->InitializeAll();
    }

    int Index(const std::string& name) { return objects->FindObjectIndex(name); }
    C_BodyPick* PickOf(int object) { return objects->GetComponentOf<C_BodyPick>(object); }
    const ShapeSphere& Sphere(int object) { return *PickOf(object)->pickShapes.at(0).Sphere(); }
    const ShapeOBB& Box(int object) { return *PickOf(object)->pickShapes.at(1).Box(); }
    const Mat4& Model(int object) { return objects->GetComponentOf<C_Transform>(object)->model; }
};

Vec3 Xyz(const Vec4& v) { return {v.x, v.y, v.z}; }

// Every corner lies on one face plane of the box and within that face; every face is covered.
void ExpectVerticesOnAllFaces(const ShapeOBB& box)
{
    ASSERT_EQ(box.points.size(), C_BodyPick::BOX_VERTEX_COUNT);
    const Vec3 axes[3] = {Xyz(box.axis0), Xyz(box.axis1), Xyz(box.axis2)};
    int faceCorners[6] = {};
    for (size_t t = 0; t < box.points.size(); t += 3)
    {
        int face = -1;
        for (int f = 0; f < 6; ++f)
        {
            const float sign = f % 2 == 0 ? 1.0f : -1.0f;
            bool all = true;
            for (size_t k = t; k < t + 3; ++k)
            {
                const float along = Dot(box.points[k] - box.Centre(), axes[f / 2]);
                all = all && std::fabs(along - sign * box.halfExtents[f / 2]) < TOLERANCE;
            }
            if (all) face = f;
        }
        ASSERT_NE(face, -1) << "triangle " << t / 3 << " off every face";
        faceCorners[face] += 3;
        for (size_t k = t; k < t + 3; ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_LE(std::fabs(Dot(box.points[k] - box.Centre(), axes[a])), box.halfExtents[a] + TOLERANCE);
    }
    for (int f = 0; f < 6; ++f) EXPECT_EQ(faceCorners[f], 6) << "face " << f;
}
} // namespace

TEST_F(C_BodyPickTest, LoadersAddOnePickToEveryPickableObject)
{
    StartLevel();
    const struct
    {
        const char* name;
        bool picked;
    } cases[] = {
        {"Uniform", true},   {"Pane", true},     {"Zone", true},
        {"Self", true},      {"Scenery", false}, {"Group", false}, // The group root has no collider
        {"GroupZone", true},
    };
    for (const auto& c : cases) EXPECT_EQ(PickOf(Index(c.name)) != nullptr, c.picked) << c.name;
    // The layer's sky has none; the same prefab as a group child has one.
    int skies = 0;
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* o = objects->GetObject(i);
        if (o->name != "Skysphere") continue;
        ++skies;
        EXPECT_EQ(PickOf(i) != nullptr, o->groupRoot != -1) << i;
    }
    EXPECT_EQ(skies, 2);
    // A prefab naming "BodyPick" ends with exactly one.
    int selfPicks = 0;
    for (int i = 0; i < objects->Pool(CT_BodyPick)->Size(); ++i)
        selfPicks += objects->GetComponent<C_BodyPick>(i)->owner == Index("Self") ? 1 : 0;
    EXPECT_EQ(selfPicks, 1);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(C_BodyPickTest, VolumesFollowTheMeshBoundsAndTheTransform)
{
    StartLevel();
    const struct
    {
        const char* name;
        float radius;   // Bounding radius times the x scale only
        Vec3 halfSizes; // Each half size times its own scale
        Vec3 centre;    // Without rotation: position + scale x box centre
        bool turned;
    } cases[] = {
        {"Uniform", 10.0f, {2, 4, 6}, {11, 18, 34}, false},
        {"Stretched", 10.0f, {2, 6, 12}, {1, -3, 8}, false},
        {"Turned", 10.0f, {2, 6, 12}, {}, true},
        {"Pane", 9.0f, {4, 4, 0.5f}, {0, 0, 0}, false},  // Transparent mesh only
        {"Both", 5.0f, {1, 2, 3}, {0.5f, -1, 2}, false}, // The mesh wins
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int o = Index(c.name);
        const ShapeSphere& sphere = Sphere(o);
        const ShapeOBB& box = Box(o);
        const Vec3 sphereCentre = std::string(c.name) == "Pane" ? Vec3() : Vec3(1, 2, 3);
        ExpectVec3Near(sphere.Centre(), Model(o).TransformPoint(sphereCentre), TOLERANCE);
        EXPECT_FLOAT_EQ(sphere.radius, c.radius);
        ExpectVec3Near(box.halfExtents, c.halfSizes, TOLERANCE);
        if (!c.turned) ExpectVec3Near(box.Centre(), c.centre, TOLERANCE);
        else ExpectVec3Near(box.Centre(), Model(o).TransformPoint({0.5f, -1, 2}), TOLERANCE);
        // The axes are the model's unit columns: orthonormal, and turned by the rotation only.
        const Vec3 axes[3] = {Xyz(box.axis0), Xyz(box.axis1), Xyz(box.axis2)};
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(Length(axes[a]), 1.0f, TOLERANCE);
            EXPECT_EQ(box.axis0.w, 0.0f);
            EXPECT_NEAR(Dot(axes[a], axes[(a + 1) % 3]), 0.0f, TOLERANCE);
        }
        if (c.turned) EXPECT_NEAR(std::fabs(axes[0].z), 1.0f, TOLERANCE); // A quarter turn about y
        else ExpectVec3Near(axes[0], {1, 0, 0}, TOLERANCE);
        ExpectVerticesOnAllFaces(box);
    }
}

// A trigger zone has no mesh: it keeps the unit sphere at the origin and the unfitted box,
// whatever its transform, and says nothing.
TEST_F(C_BodyPickTest, AnOwnerWithoutBoundsKeepsItsUnfittedShapes)
{
    StartLevel();
    for (const char* name : {"Zone", "GroupZone"})
    {
        const int o = Index(name);
        ExpectVec3Near(Sphere(o).Centre(), {0, 0, 0});
        EXPECT_FLOAT_EQ(Sphere(o).radius, 1.0f);
        ExpectVec3Near(Box(o).halfExtents, {0, 0, 0});
        EXPECT_EQ(Box(o).points.size(), C_BodyPick::BOX_VERTEX_COUNT);
    }
    EXPECT_TRUE(lines.empty());
}

// A zero scale collapses its axis to zero without a NaN; non-finite scales leave the shapes
// as they were, with one line; an owner without a transform fits nothing, with one line.
TEST_F(C_BodyPickTest, DegenerateTransformsNeverReachTheShapesAsNaN)
{
    StartLevel();
    const int o = Index("Uniform");
    C_Transform& transform = *objects->GetComponentOf<C_Transform>(o);
    C_BodyPick& pick = *PickOf(o);
    transform.scale = Vec3(2, 0, 2);
    pick.Fit();
    ExpectVec3Near(Xyz(Box(o).axis1), {0, 0, 0});
    EXPECT_FLOAT_EQ(Box(o).halfExtents.y, 0.0f);
    for (const Vec3& p : Box(o).points) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));

    const ShapeOBB before = Box(o);
    const float radius = Sphere(o).radius;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vec3& scale : {Vec3(nan, 1, 1), Vec3(1, inf, 1), Vec3(1, 1, -inf)})
    {
        lines.clear();
        transform.scale = scale;
        pick.Fit();
        EXPECT_EQ(lines, std::vector<std::string>{"BodyPick : object \"Uniform\" has a non-finite transform or "
                                                  "bounds, no pick volumes"});
        EXPECT_FLOAT_EQ(Sphere(o).radius, radius);
        ExpectVec3Near(Box(o).Centre(), before.Centre());
        ExpectVec3Near(Box(o).halfExtents, before.halfExtents);
        ExpectVec3Near(Xyz(Box(o).axis0), Xyz(before.axis0));
    }

    lines.clear();
    const int bare = objects->CreateObject("Bare", "", "", "", "");
    objects->AddComponent(bare, CT_BodyPick, Json::Value(), Json::Value());
    C_BodyPick& lone = *PickOf(bare);
    lone.Load();
    lone.Initialize();
    lone.PostInitialize();
    EXPECT_EQ(lines, std::vector<std::string>{"BodyPick : object \"Bare\" has no Transform, no pick volumes"});
    EXPECT_FLOAT_EQ(lone.pickShapes.at(0).Sphere()->radius, 1.0f);
    lone.Unload();
    EXPECT_TRUE(lone.pickShapes.empty());
}
