// Model import without GL: sub-meshes and the collision mesh from a file, the menu variants,
// broken and refused files, odd meshes, the sphere and box fits, and the generated models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <assimp/material.h>
#include <assimp/scene.h>

#include "TestSupport.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "graphics/Scene.h"
#include "platform/Files.h"

namespace
{
// Two meshes of 3 and 4 vertices: a triangle and a quad, both with UVs.
constexpr const char* TWO_MESHES = "o first\n"
                                   "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                   "vt 0 0\nvt 1 0\nvt 0 1\n"
                                   "f 1/1 2/2 3/3\n"
                                   "o second\n"
                                   "v 0 0 2\nv 1 0 2\nv 1 1 2\nv 0 1 2\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                   "f 4/4 5/5 6/6 7/7\n";

// An asset tree of its own with a models/ folder, and the console lines of the test.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeTempFolder("scene") + "/";
        Files::CreateFolders(root + "models");
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { Console::SetSink({}); }

    void WriteModel(const std::string& file, const std::string& text)
    {
        std::ofstream(root + "models/" + file, std::ios::binary) << text;
    }

    std::unique_ptr<Scene> Load(const std::string& name)
    {
        auto scene = std::make_unique<Scene>(name);
        scene->Load(root);
        return scene;
    }

    std::string root;
    std::vector<std::string> lines;
};

std::vector<Vec3> UnitCubeCorners()
{
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) corners.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    return corners;
}

void ExpectTriangle(const SceneTriangle& t, uint32_t i0, uint32_t i1, uint32_t i2)
{
    EXPECT_EQ(t.i0, i0);
    EXPECT_EQ(t.i1, i1);
    EXPECT_EQ(t.i2, i2);
}
} // namespace

TEST_F(SceneTest, GivesOneSubMeshPerMeshAndOffsetsTheModelsTriangles)
{
    WriteModel("two.obj", TWO_MESHES);
    const auto scene = Load("two.obj");
    ASSERT_EQ(scene->subMeshes.size(), 2u);
    EXPECT_EQ(scene->subMeshes[0].vertices.size(), 3u);
    EXPECT_EQ(scene->subMeshes[1].vertices.size(), 4u);
    ASSERT_EQ(scene->points.size(), 7u);
    ExpectVec3Near(scene->points[0], {0, 0, 0});
    ExpectVec3Near(scene->points[3], {0, 0, 2});
    ExpectVec3Near(scene->points[6], {0, 1, 2});

    // The second mesh's triangles index its own vertices, and the model's list adds 3.
    ASSERT_EQ(scene->subMeshes[1].triangles.size(), 2u);
    ASSERT_EQ(scene->triangles.size(), 3u);
    ExpectTriangle(scene->triangles[0], 0, 1, 2);
    for (size_t t = 0; t < 2; ++t)
    {
        const SceneTriangle& own = scene->subMeshes[1].triangles[t];
        ExpectTriangle(scene->triangles[1 + t], own.i0 + 3, own.i1 + 3, own.i2 + 3);
        EXPECT_LT(std::max({own.i0, own.i1, own.i2}), 4u);
    }
    // Normals and tangents are generated; every point is inside the sphere and the box.
    EXPECT_NEAR(Length(scene->subMeshes[0].vertices[0].normal), 1.0f, 1e-5f);
    EXPECT_NEAR(Length(scene->subMeshes[1].vertices[0].tangent), 1.0f, 1e-5f);
    for (const Vec3& p : scene->points) EXPECT_LE(Length(p - scene->sphereCentre), scene->sphereRadius + 1e-5f);
    ExpectVec3Near(scene->box.centre, {0.5f, 0.5f, 1.0f});
    ExpectVec3Near(scene->box.size, {1, 1, 2});
    EXPECT_TRUE(lines.empty());
}

TEST_F(SceneTest, MenuVariantsReadMenuObjUnderTheirOwnNames)
{
    WriteModel("Menu.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
    WriteModel("menu3.obj", TWO_MESHES);
    WriteModel("Menu5.obj", TWO_MESHES);
    struct Case
    {
        const char* name;
        size_t points; // 3: Menu.obj's triangle; 7: the model's own file
    };
    const Case cases[] = {{"Menu1.obj", 3}, {"Menu2.obj", 3}, {"Menu3.obj", 3}, {"Menu4.obj", 3},
                          {"Menu.obj", 3},  {"menu3.obj", 7}, {"Menu5.obj", 7}};
    for (const Case& c : cases)
    {
        const auto scene = Load(c.name);
        EXPECT_EQ(scene->name, c.name);
        EXPECT_EQ(scene->points.size(), c.points) << c.name;
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(SceneTest, MissingBrokenOrRefusedModelIsEmptyWithItsNamedLine)
{
    WriteModel("broken.fbx", "; FBX 7.5.0 project file\nObjects: {\n\tGeometry: *9 {\n");
    WriteModel("empty.obj", "");
    Files::CreateFolders(root + "models/sub");
    std::ofstream(root + "models/sub/inner.obj") << TWO_MESHES;
    std::ofstream(root + "outside.obj") << TWO_MESHES;
    for (const char* name :
         {"missing.obj", "broken.fbx", "empty.obj", "../outside.obj", "sub/inner.obj", "two.png", ""})
    {
        lines.clear();
        const auto scene = Load(name);
        // The line naming the file (not found, or the importer's reason), then the loader's own.
        ASSERT_EQ(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0].rfind("Error | File : " + root + "models/" + name + " not ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "Mesh not found") << name;
        EXPECT_TRUE(scene->subMeshes.empty()) << name;
        EXPECT_TRUE(scene->points.empty()) << name;
        EXPECT_TRUE(scene->triangles.empty()) << name;
        EXPECT_EQ(scene->sphereRadius, 0.0f) << name;
        EXPECT_EQ(scene->imported, nullptr) << name;
        EXPECT_EQ(scene->GetAnimationDuration("Open"), 0) << name;
    }
}

TEST_F(SceneTest, MaterialLibrariesAreNotRead)
{
    // A library outside the models folder, named by its full path: the import goes on without it.
    std::ofstream(root + "secret.mtl") << "newmtl stolen\nKd 1 0 0\n";
    WriteModel("lib.obj", "mtllib " + root + "secret.mtl\nusemtl stolen\n" + TWO_MESHES);
    const auto scene = Load("lib.obj");
    ASSERT_NE(scene->imported, nullptr);
    EXPECT_EQ(scene->points.size(), 7u);
    for (unsigned m = 0; m < scene->imported->mNumMaterials; ++m)
    {
        aiColor3D diffuse;
        scene->imported->mMaterials[m]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        EXPECT_NE(diffuse, aiColor3D(1, 0, 0)); // The library's colour
    }
}

TEST_F(SceneTest, MeshesWithoutUvsOrOfPointsAndLinesImport)
{
    // Faces without UVs, a lone point, and a line: the importer sorts them into meshes of
    // their own; only the faces give triangles, every vertex joins the point list.
    WriteModel("odd.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nv 6 6 6\nv 7 7 7\n"
                          "f 1 2 3\np 4\nl 5 6\n");
    WriteModel("points.obj", "v 0 0 0\nv 1 2 3\np 1 2\n");
    const auto odd = Load("odd.obj");
    EXPECT_GE(odd->subMeshes.size(), 2u);
    EXPECT_EQ(odd->triangles.size(), 1u);
    size_t vertices = 0;
    for (const SubMesh& sub : odd->subMeshes) vertices += sub.vertices.size();
    EXPECT_EQ(odd->points.size(), vertices);
    const auto points = Load("points.obj");
    EXPECT_TRUE(points->triangles.empty());
    EXPECT_EQ(points->points.size(), 2u);
    ExpectVec3Near(points->box.size, {1, 2, 3});
    EXPECT_TRUE(lines.empty());
}

TEST_F(SceneTest, FitsTheBoundingSphere)
{
    struct Case
    {
        const char* what;
        std::vector<Vec3> points;
        std::vector<Vec3> directions;
        Vec3 centre;
        float radius;
    };
    const Case cases[] = {
        {"cube corners: the diagonal wins, growth changes nothing",
         UnitCubeCorners(),
         {{1, 1, 1}, {1, 0, 0}},
         {0.5f, 0.5f, 0.5f},
         std::sqrt(3.0f) / 2.0f},
        // x gives ((0,1),(2,1)) and y ((1,-0.2),(1,1.8)), both 2 long: x's pair is kept, and
        // (1,-0.2) then grows the sphere to (1,0.9) radius 1.1.
        {"equal pairs: the first direction's wins",
         {{0, 1, 0}, {2, 1, 0}, {1, -0.2f, 0}, {1, 1.8f, 0}},
         {{1, 0, 0}, {0, 1, 0}},
         {1, 0.9f, 0},
         1.1f},
        {"one point", {{3, 4, 5}}, {{1, 0, 0}}, {3, 4, 5}, 0.0f},
        // No directions: the first sphere is the origin, and growth keeps it on the surface.
        {"no directions still holds every point", {{2, 0, 0}}, {}, {1, 0, 0}, 1.0f},
        {"no points", {}, {{1, 0, 0}}, {0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scene scene("fit");
        scene.ComputeBoundingSphere(c.points, c.directions);
        ExpectVec3Near(scene.sphereCentre, c.centre);
        EXPECT_NEAR(scene.sphereRadius, c.radius, 1e-5f);
        ExpectMatNear(scene.sphereMatrix,
                      TranslationMatrix(c.centre).Multiply(ScaleMatrix({c.radius, c.radius, c.radius})));
        for (const Vec3& p : c.points) EXPECT_LE(Length(p - scene.sphereCentre), scene.sphereRadius + 1e-5f);
    }
}

TEST_F(SceneTest, FitsTheBoundingBox)
{
    struct Case
    {
        const char* what;
        std::vector<Vec3> points;
        Vec3 centre;
        Vec3 size;
    };
    const Case cases[] = {
        {"cube corners", UnitCubeCorners(), {0.5f, 0.5f, 0.5f}, {1, 1, 1}},
        {"the first point is the far corner", {{9, -9, 9}, {0, 0, 0}, {1, 1, 1}}, {4.5f, -4, 4.5f}, {9, 10, 9}},
        {"one point", {{3, 4, 5}}, {3, 4, 5}, {0, 0, 0}},
        {"no points", {}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scene scene("fit");
        scene.ComputeBoundingBox(c.points);
        ExpectVec3Near(scene.box.centre, c.centre);
        ExpectVec3Near(scene.box.size, c.size);
        ExpectMatNear(scene.box.matrix, TranslationMatrix(c.centre).Multiply(ScaleMatrix(c.size)));
    }
}

TEST_F(SceneTest, GeneratedModelsAreTexturedTriangles)
{
    const std::string root = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    const std::vector<std::string> files = Files::ListFolder(root + "models", "*.*");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        Scene scene(file);
        scene.Load(root);
        ASSERT_FALSE(scene.subMeshes.empty());
        for (const SubMesh& sub : scene.subMeshes)
        {
            EXPECT_FALSE(sub.triangles.empty());
            // UVs reached the tangents: none is left zero.
            for (const MeshVertex& v : sub.vertices) EXPECT_GT(Length(v.tangent), 0.5f);
        }
    }
}

TEST_F(SceneTest, GeneratedQuadFacesPlusZWithUvZeroBottomLeft)
{
    Scene quad("quad.obj");
    quad.Load(std::string(CALDRUNE_SOURCE_DIR) + "/assets/");
    ASSERT_EQ(quad.subMeshes.size(), 1u);
    ASSERT_EQ(quad.triangles.size(), 2u);
    ExpectVec3Near(quad.box.centre, {0, 0, 0});
    ExpectVec3Near(quad.box.size, {1, 1, 0});
    for (const SceneTriangle& t : quad.triangles)
    {
        const Vec3 turn = Cross(quad.points[t.i1] - quad.points[t.i0], quad.points[t.i2] - quad.points[t.i0]);
        EXPECT_GT(turn.z, 0.0f); // Counter-clockwise seen from +z
    }
    for (const MeshVertex& v : quad.subMeshes[0].vertices)
    {
        ExpectVec3Near(v.normal, {0, 0, 1});
        EXPECT_FLOAT_EQ(v.uv[0], v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv[1], v.position.y + 0.5f);
    }
}

// Every animated model comes back from the game's import with one key per frame, 0 to the
// duration, on each of the three lists of every channel. The still ones come back still.
TEST_F(SceneTest, GeneratedAnimatedModelsKeepOneKeyPerFrame)
{
    const std::string root = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    const std::vector<std::string> files = Files::ListFolder(root + "models", "*.fbx");
    const std::vector<std::string> still = {"Ray.fbx"};
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        Scene scene(file);
        scene.Load(root);
        const bool animated = std::find(still.begin(), still.end(), file) == still.end();
        EXPECT_FALSE(scene.points.empty());
        ASSERT_EQ(scene.durations.empty(), !animated);
        for (const auto& [animation, nodes] : scene.keys)
        {
            const int duration = scene.GetAnimationDuration(animation);
            EXPECT_GT(duration, 0) << animation;
            EXPECT_FALSE(nodes.empty()) << animation;
            for (const auto& [node, channel] : nodes)
            {
                SCOPED_TRACE(animation + " / " + node);
                ASSERT_EQ(channel.positionKeys.size(), size_t(duration) + 1);
                ASSERT_EQ(channel.rotationKeys.size(), size_t(duration) + 1);
                ASSERT_EQ(channel.scalingKeys.size(), size_t(duration) + 1);
                for (int k = 0; k <= duration; ++k)
                {
                    EXPECT_EQ(channel.positionKeys[k].time, k);
                    EXPECT_EQ(channel.rotationKeys[k].time, k);
                    EXPECT_EQ(channel.scalingKeys[k].time, k);
                }
            }
        }
    }
    Scene portal("Portal.fbx");
    portal.Load(root);
    EXPECT_EQ(portal.GetAnimationDuration("Open"), 30);
    EXPECT_EQ(portal.GetAnimationDuration(""), 0);
    EXPECT_EQ(portal.GetAnimationDuration("Close"), 0);
}
