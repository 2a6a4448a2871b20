// Meshes drawn on a real GL context (Xvfb, Mesa's software renderer): which passes draw which
// meshes, one draw per live instance in its own colour and culled one by one, the camera
// matrices of a static draw, and the generated portal ("Open", 30 frames) posed by its
// imported keys, with frames out of range clamped. Draws go through a small program with the
// geometry program's matrix and colour uniforms that writes the diffuse colour; triangles are
// counted by a primitives query.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestProgram.h"
#include "GlWindow.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/GameObject.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Mesh.h"
#include "graphics/Frustum.h"
#include "graphics/Renderer.h"

namespace
{
constexpr int SIZE = 64; // Target pixels a side

constexpr const char* MESH_VS = R"(#version 130
in vec3 position;
uniform mat4 projMat;
uniform mat4 modelViewMat;
uniform mat4 normalMat;
uniform mat4 prevMat;
out vec4 unused;
void main()
{
    unused = prevMat * vec4(position, 1.0) + normalMat * vec4(position, 0.0);
    gl_Position = projMat * modelViewMat * vec4(position, 1.0);
})";
constexpr const char* MESH_FS = R"(#version 130
in vec4 unused;
uniform vec3 diffuseColor;
uniform vec3 emissiveColor;
uniform float shininess;
uniform float zero;
out vec4 fragColor;
void main() { fragColor = vec4(diffuseColor + zero * (unused.xyz + emissiveColor + shininess), 1.0); }
)";

// The matrix and colour uniforms of the geometry program, the diffuse colour out.
class MeshProgram : public UniformLookup
{
public:
    MeshProgram()
    {
        id = LinkPositionProgram(MESH_VS, MESH_FS);
        GLint linked = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        glUseProgram(id);
        const Mat4 identity;
        glUniformMatrix4fv(GetUniformLocation("projMat"), 1, GL_FALSE, identity.m);
    }
    ~MeshProgram()
    {
        glUseProgram(0);
        glDeleteProgram(id);
    }
    MeshProgram(const MeshProgram&) = delete;
    MeshProgram& operator=(const MeshProgram&) = delete;

    int GetUniformLocation(const std::string& name) override { return glGetUniformLocation(id, name.c_str()); }

    Mat4 Matrix(const char* name)
    {
        Mat4 value;
        glGetUniformfv(id, GetUniformLocation(name), value.m);
        return value;
    }

    GLuint id = 0;
};

class C_MeshDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        engine.StartApplication();
        om = engine.app->objectManager.get();
        renderer = engine.app->renderer.get();
        renderer->InitGraphics();
        ASSERT_TRUE(renderer->IsInitialized());
        target = std::make_unique<GlTarget>(SIZE, SIZE);
        program = std::make_unique<MeshProgram>();
    }
    void TearDown() override
    {
        program.reset();
        target.reset();
        renderer->ReleaseGraphics();
    }

    // An object with a transform (unless told otherwise) and a mesh of these settings; not started.
    int MakeObject(const std::string& meshSettings, bool withTransform = true)
    {
        const int object = om->CreateObject("Thing", "Thing.json", "", "", "");
        if (withTransform) om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        const Json::Value config = meshSettings.empty() ? Json::Value() : ParseJson(meshSettings);
        om->AddComponent(object, CT_Mesh, config, config);
        return object;
    }

    void Start()
    {
        om->LoadAll();
        renderer->FinishLoading();
        om->InitializeAll();
    }

    C_Mesh& MeshOf(int object) { return *om->GetComponentOf<C_Mesh>(object); }

    // Triangles the draw sends down the pipeline.
    template <typename DrawFunction>
    static GLuint CountTriangles(DrawFunction draw)
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        return count;
    }

    // The picture of one draw of a mesh.
    std::vector<unsigned char> Picture(C_Mesh& mesh)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        mesh.Draw(*program, camera);
        glFinish();
        return target->Pixels();
    }

    // The red channel of the pixel at (x, y), bottom row 0.
    unsigned char Red(const std::vector<unsigned char>& pixels, int x, int y) const
    {
        return pixels[(static_cast<size_t>(y) * SIZE + x) * 4];
    }

    static size_t ModelTriangles(const Scene& model)
    {
        size_t count = 0;
        for (const SubMesh& sub : model.subMeshes) count += sub.drawnTriangles;
        return count;
    }

    HeadlessEngine engine;
    GlWindow gl{SIZE, SIZE};
    ObjectManager* om = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<GlTarget> target;
    std::unique_ptr<MeshProgram> program;
    GeometryCamera camera; // Identity view and previous view-projection
};
} // namespace

TEST_F(C_MeshDrawTest, EachPassDrawsItsOwnMeshes)
{
    enum Owner
    {
        ACTIVE,
        INACTIVE,
        PENDING,
    };
    struct Case
    {
        const char* settings;
        Owner owner;
        int geometry; // Draws of the model in each pass
        int distortion;
        int drawLast;
    };
    const Case cases[] = {
        {"{}", ACTIVE, 1, 0, 0},
        {R"({"hidden": true})", ACTIVE, 0, 0, 0},
        {"{}", INACTIVE, 0, 0, 0},
        {"{}", PENDING, 0, 0, 0},
        {R"({"drawLast": true})", ACTIVE, 0, 0, 1},
        {R"({"drawLast": true})", INACTIVE, 0, 0, 0},
        {R"({"bDistort": true})", ACTIVE, 0, 1, 0},
        {R"({"bDistort": true, "drawLast": true})", ACTIVE, 0, 1, 0},
        {R"({"mesh": ""})", ACTIVE, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.settings) + " owner " + std::to_string(c.owner));
        om->UnloadAll();
        const int object = MakeObject(c.settings);
        Start();
        om->GetObject(object)->active = c.owner != INACTIVE;
        om->GetObject(object)->pendingDestroy = c.owner == PENDING;
        const Scene* cube = renderer->Model(renderer->LoadModel("cube.obj"));
        ASSERT_NE(cube, nullptr);
        const size_t triangles = ModelTriangles(*cube);
        ASSERT_GT(triangles, 0u);
        EXPECT_EQ(CountTriangles([&] { C_Mesh::DrawPass(MeshPass::Geometry, *program, camera); }),
                  c.geometry * triangles);
        EXPECT_EQ(CountTriangles([&] { C_Mesh::DrawPass(MeshPass::Distortion, *program, camera); }),
                  c.distortion * triangles);
        EXPECT_EQ(CountTriangles([&] { C_Mesh::DrawOwners(C_Mesh::DrawLastOwners(), *program, camera); }),
                  c.drawLast * triangles);
    }
}

TEST_F(C_MeshDrawTest, AnInstancedObjectDrawsEachLiveInstanceInTheMaterialColour)
{
    const int swarm = MakeObject(R"({"diffuse": [1, 0, 0]})", false);
    om->AddComponent(swarm, CT_TransformInstance, Json::Value(), Json::Value());
    Start();
    // Left and right live; above the centre one is retiring, below it one is not in use.
    const auto record = [](const Vec3& at, bool active, bool pending) {
        InstanceTransform r = LiveInstance(at);
        r.active = active;
        r.pending = pending;
        r.model = TranslationMatrix(at).Multiply(ScaleMatrix(Vec3(0.4f, 0.4f, 0.4f)));
        return r;
    };
    om->GetComponentOf<C_TransformInstance>(swarm)->instances = {
        record(Vec3(-0.5f, 0, 0), true, false), record(Vec3(0, 0.5f, 0), true, true),
        record(Vec3(0, -0.5f, 0), false, false), record(Vec3(0.5f, 0, 0), true, false)};
    C_Mesh& mesh = MeshOf(swarm);
    const size_t triangles = ModelTriangles(*renderer->Model(mesh.modelIndex));
    EXPECT_EQ(CountTriangles([&] { mesh.Draw(*program, camera); }), 2 * triangles);

    const std::vector<unsigned char> pixels = Picture(mesh);
    EXPECT_EQ(Red(pixels, SIZE / 4, SIZE / 2), 255);
    EXPECT_EQ(Red(pixels, 3 * SIZE / 4, SIZE / 2), 255);
    EXPECT_EQ(Red(pixels, SIZE / 2, 3 * SIZE / 4), 0);
    EXPECT_EQ(Red(pixels, SIZE / 2, SIZE / 4), 0);
    EXPECT_EQ(Red(pixels, SIZE / 2, SIZE / 2), 0);

    // An object with neither a transform nor instances draws nothing.
    om->UnloadAll();
    const int bare = MakeObject("{}", false);
    Start();
    EXPECT_EQ(CountTriangles([&] { MeshOf(bare).Draw(*program, camera); }), 0u);
}

TEST_F(C_MeshDrawTest, InstancesShowTheirOwnColoursAndAreCulledOneByOne)
{
    const int swarm = MakeObject(R"({"diffuse": [1, 0, 0]})", false);
    om->AddComponent(swarm, CT_TransformInstance, Json::Value(), Json::Value());
    om->AddComponent(swarm, CT_ColorInstance, Json::Value(), Json::Value());
    Start();
    const auto record = [](float x) {
        InstanceTransform r = LiveInstance(Vec3(x, 0, 0));
        r.scale = Vec3(0.4f, 0.4f, 0.4f);
        r.model = TranslationMatrix(r.position).Multiply(ScaleMatrix(r.scale));
        return r;
    };
    om->GetComponentOf<C_TransformInstance>(swarm)->instances = {record(-0.5f), record(0.5f)};
    // One colour record for two instances: the second shows the material colour.
    std::vector<InstanceColor>& colors = om->GetComponentOf<C_ColorInstance>(swarm)->colors;
    colors.assign(1, InstanceColor());
    colors[0].diffuse = Vec3(0.5f, 0, 0);
    C_Mesh& mesh = MeshOf(swarm);
    const std::vector<unsigned char> pixels = Picture(mesh);
    EXPECT_NEAR(Red(pixels, SIZE / 4, SIZE / 2), 128, 1);
    EXPECT_EQ(Red(pixels, 3 * SIZE / 4, SIZE / 2), 255);

    // A plane that puts everything left of x = 0 outside culls the left copy only.
    Frustum frustum;
    frustum.planes[PLANE_LEFT] = Vec4(-1, 0, 0, 0);
    camera.frustum = &frustum;
    const size_t triangles = ModelTriangles(*renderer->Model(mesh.modelIndex));
    EXPECT_EQ(CountTriangles([&] { mesh.Draw(*program, camera); }), triangles);
    EXPECT_EQ(om->GetComponentOf<C_TransformInstance>(swarm)->instances[0].cullPlane, PLANE_LEFT);
}

TEST_F(C_MeshDrawTest, AStaticDrawUploadsTheCameraAndTransformMatrices)
{
    const int object = MakeObject(R"({"diffuse": [0, 1, 0]})");
    Start();
    C_Transform& transform = *om->GetComponentOf<C_Transform>(object);
    transform.position = Vec3(0.25f, 0, 0);
    transform.UpdateMatrix();
    camera.view = TranslationMatrix(Vec3(0, 0.1f, 0));
    camera.previousViewProjection = ScaleMatrix(Vec3(2, 2, 2));
    Picture(MeshOf(object));
    ExpectMatNear(program->Matrix("modelViewMat"), camera.view.Multiply(transform.model));
    ExpectMatNear(program->Matrix("normalMat"), camera.view.Multiply(transform.normalMatrix));
    ExpectMatNear(program->Matrix("prevMat"), camera.previousViewProjection.Multiply(transform.previousModel));
}

TEST_F(C_MeshDrawTest, ThePortalOpensByItsKeysAndClampsFramesOutOfRange)
{
    const int portal = MakeObject(R"({"mesh": "Portal.fbx", "diffuse": [1, 1, 1]})");
    const int cube = MakeObject(R"({"diffuse": [1, 1, 1]})");
    Start();
    C_Mesh& mesh = MeshOf(portal);
    ASSERT_EQ(mesh.AnimationDuration("Open"), 30);
    const std::vector<unsigned char> still = Picture(mesh);

    struct Case
    {
        const char* animation;
        float time;
        bool open; // Shows the last frame, else the first
    };
    const Case cases[] = {
        {"Open", 0.0f, false},  {"Open", 0.9f, false},  {"Open", 30.0f, true},  {"Open", 30.7f, true},
        {"Open", 500.0f, true}, {"Open", -4.0f, false}, {"Shut", 30.0f, false},
    };
    mesh.animationName = "Open";
    mesh.animationTime = 30.0f;
    const std::vector<unsigned char> open = Picture(mesh);
    ASSERT_NE(open, still);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        mesh.animationName = c.animation;
        mesh.animationTime = c.time;
        EXPECT_EQ(Picture(mesh), c.open ? open : still);
    }

    // A model without animations draws statically whatever animation the mesh names.
    C_Mesh& plain = MeshOf(cube);
    const std::vector<unsigned char> plainStill = Picture(plain);
    plain.PlayAnimation("Open", 1.0f, true, false);
    plain.animationTime = 12.0f;
    EXPECT_EQ(Picture(plain), plainStill);
}
