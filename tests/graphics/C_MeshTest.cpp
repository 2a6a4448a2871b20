// The opaque mesh without a GL context: its keys and defaults, the bounds taken from the
// model, the animation clock on the generated portal ("Open", 30 frames), a restart, and what
// Serialize writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/FrameTimer.h"
#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"

namespace
{
// At speed 1 an update of DT moves the animation clock by one frame, so the update counts below
// read as frame numbers: five updates from 0 give 5.0.
constexpr float DT = 1.0f / 60.0f;
constexpr int PORTAL_OPEN = 30; // Frames of the portal's "Open"

// StartMesh takes one component through the phases a level load would, and the tests then read its
// public fields or drive its clock with Run. The object manager, the engine and the captured log
// in `lines` come from the base fixture, so a test that starts several meshes has to unload the
// objects and clear the log between them.
class C_MeshTest : public HeadlessObjectsTest
{
protected:
    // An object with a mesh of these settings (the prototype too), loaded and started.
    C_Mesh& StartMesh(const std::string& settings)
    {
        const int object = om->CreateObject("Thing", "Thing.json", "", "", "");
        // Empty settings become a null value instead of going through the parser, which stands for
        // an object that configures nothing.
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        const int mesh = om->AddComponent(object, CT_Mesh, config, config);
        om->LoadAll();
        // The models have to be complete between the two passes, because InitializeAll takes the
        // mesh's bounds from its model.
        Renderer::Instance()->FinishLoading();
        om->InitializeAll();
        // The component belongs to the object manager. After UnloadAll a test takes a new
        // reference from the next StartMesh.
        return *om->GetComponent<C_Mesh>(mesh);
    }

    // The mesh's animation state after n updates of dt.
    static void Run(C_Mesh& mesh, int n, float dt = DT)
    {
        for (int i = 0; i < n; ++i) mesh.Update(dt);
    }
};
} // namespace

TEST_F(C_MeshTest, DefaultsDrawTheCubeInWhiteWithoutTextures)
{
    C_Mesh& mesh = StartMesh("");
    EXPECT_EQ(mesh.mesh, "cube.obj");
    const Scene* cube = Renderer::Instance()->Model(mesh.modelIndex);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->name, "cube.obj");
    // An index of -1 means that nothing was named for that slot, here the collision model and the
    // textures.
    EXPECT_EQ(mesh.collisionModelIndex, -1);
    for (const int index : mesh.textureIndices) EXPECT_EQ(index, -1);
    ExpectVec3Near(mesh.diffuse, Vec3(1, 1, 1));
    ExpectVec3Near(mesh.emissive, Vec3());
    EXPECT_FLOAT_EQ(mesh.shininess, 5.0f);
    EXPECT_FALSE(mesh.hidden || mesh.noLighting || mesh.noBlur || mesh.drawLast || mesh.bDistort);
    EXPECT_TRUE(mesh.animationName.empty());
    // With no animation named the clock counts as finished, so code waiting for an end does not
    // wait for one that cannot come.
    EXPECT_TRUE(mesh.animationFinished);
    // The bounds are the cube's: corners at +-0.5.
    ExpectVec3Near(mesh.halfExtents, Vec3(0.5f, 0.5f, 0.5f));
    ExpectVec3Near(mesh.boxCentre, Vec3());
    ExpectVec3Near(mesh.boundCentre, cube->sphereCentre);
    EXPECT_FLOAT_EQ(mesh.boundRadius, cube->sphereRadius);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_MeshTest, KeysSetTheirFieldsAndBadOnesKeepTheDefault)
{
    struct Case
    {
        const char* settings;
        Vec3 emissive;
        float shininess;
        const char* line;
    };
    // The table separates two kinds of unusable value. A string where a number belongs logs one
    // line and keeps the default of 5, while null keeps the default silently.
    const Case cases[] = {
        // An emissive texture shows at full strength, unless "emissive" says otherwise.
        {R"({"emissiveTexture": "white.png"})", {1, 1, 1}, 5.0f, ""},
        {R"({"emissiveTexture": "white.png", "emissive": [0.5, 0, 0]})", {0.5f, 0, 0}, 5.0f, ""},
        {R"({"emissive": [0, 0.25, 0], "shininess": 12})", {0, 0.25f, 0}, 12.0f, ""},
        {R"({"shininess": "shiny"})", {}, 5.0f, R"(JSON: Thing.json : "shininess" is not a number, default kept)"},
        {R"({"emissive": null, "shininess": null})", {}, 5.0f, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        // Without the unload and the cleared log, a later case would also see the objects and
        // messages of the one before it.
        om->UnloadAll();
        lines.clear();
        const C_Mesh& mesh = StartMesh(c.settings);
        ExpectVec3Near(mesh.emissive, c.emissive);
        EXPECT_FLOAT_EQ(mesh.shininess, c.shininess);
        EXPECT_EQ(lines, LinesOf(c.line));
    }

    om->UnloadAll();
    const C_Mesh& mesh = StartMesh(R"({"mesh": "Portal.fbx", "collisionmesh": "sphere.obj", "hidden": true,
        "diffuse": [0.1, 0.2, 0.3], "noLighting": true, "noBlur": true, "drawLast": true, "bDistort": true,
        "diffuseTexture": "ramp.jpg", "normalTexture": "ramp.jpg"})");
    const Renderer& renderer = *Renderer::Instance();
    EXPECT_EQ(renderer.Model(mesh.modelIndex)->name, "Portal.fbx");
    EXPECT_EQ(renderer.Model(mesh.collisionModelIndex)->name, "sphere.obj");
    EXPECT_GE(mesh.textureIndices[TEXTURE_DIFFUSE], 0);
    EXPECT_EQ(mesh.textureIndices[TEXTURE_SPECULAR], -1);
    EXPECT_EQ(mesh.textureIndices[TEXTURE_EMISSIVE], -1);
    // Two slots that name the same file share one texture index, so the image is not registered
    // twice.
    EXPECT_EQ(mesh.textureIndices[TEXTURE_NORMAL], mesh.textureIndices[TEXTURE_DIFFUSE]);
    ExpectVec3Near(mesh.diffuse, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(mesh.hidden && mesh.noLighting && mesh.noBlur && mesh.drawLast && mesh.bDistort);
}

TEST_F(C_MeshTest, LoadImmediateHasBothModelsBeforeItReturns)
{
    const int object = om->CreateObject("Spawned", "Spawned.json", "", "", "");
    const Json::Value config = ParseJson(R"({"mesh": "sphere.obj", "collisionmesh": "Portal.fbx"})");
    C_Mesh& mesh = *om->GetComponent<C_Mesh>(om->AddComponent(object, CT_Mesh, config, config));
    // Neither LoadAll nor FinishLoading runs here, so the models can only be present if this call
    // completed them itself.
    mesh.LoadImmediate();
    const Renderer& renderer = *Renderer::Instance();
    EXPECT_FALSE(renderer.Model(mesh.modelIndex)->points.empty());
    // The portal serves as the collision model because its animations tell it apart from the
    // sphere, which shows that both names were loaded into their own slots.
    EXPECT_TRUE(renderer.Model(mesh.collisionModelIndex)->HasAnimations());
}

TEST_F(C_MeshTest, AMeshWithoutAModelKeepsItsBounds)
{
    // An empty name and a file that does not exist end the same way: the bounds stay at half
    // extents of 1 and a radius of 1, and asking for a duration gives 0.
    for (const char* settings : {R"({"mesh": ""})", R"({"mesh": "nothing.obj"})"})
    {
        SCOPED_TRACE(settings);
        om->UnloadAll();
        const C_Mesh& mesh = StartMesh(settings);
        ExpectVec3Near(mesh.halfExtents, Vec3(1, 1, 1));
        EXPECT_FLOAT_EQ(mesh.boundRadius, 1.0f);
        EXPECT_EQ(mesh.AnimationDuration("Open"), 0);
    }
}

TEST_F(C_MeshTest, TheClockRunsForwardBackwardLoopingOrHolding)
{
    struct Case
    {
        const char* what;
        float speed;
        bool loop;
        bool reverse;
        int updates;
        float time;
        bool finished;
    };
    // The two ends differ. Forward, frame 30 is still running after 30 updates; update 31 passes
    // it and either holds at 30 and finishes or, when looping, goes to exactly 0 without carrying
    // the extra frame over. Reversed, reaching 0 is already the end: the clock finishes there or
    // jumps back to 30.
    const Case cases[] = {
        {"forward, landing on the last frame", 1.0f, false, false, PORTAL_OPEN, 30.0f, false},
        {"forward, passing it", 1.0f, false, false, PORTAL_OPEN + 1, 30.0f, true},
        {"forward, looping past it", 1.0f, true, false, PORTAL_OPEN + 1, 0.0f, false},
        {"twice the speed", 2.0f, false, false, 10, 20.0f, false},
        {"reversed, under way", 1.0f, false, true, 10, 20.0f, false},
        {"reversed, reaching 0", 1.0f, false, true, PORTAL_OPEN, 0.0f, true},
        {"reversed, looping", 1.0f, true, true, PORTAL_OPEN, 30.0f, false},
    };
    C_Mesh& mesh = StartMesh(R"({"mesh": "Portal.fbx"})");
    // The expected times rest on this length, so a portal with another frame count stops the test
    // here.
    ASSERT_EQ(mesh.AnimationDuration("Open"), PORTAL_OPEN);
    // The global time scale is for gameplay; the clock ignores it.
    FrameTimer::Instance()->timeScale = 0.25f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mesh.PlayAnimation("Open", c.speed, c.loop, c.reverse);
        // The cases share one mesh, and some leave it finished. PlayAnimation has to clear that
        // flag and set the clock to the end it starts from, 30 when reversed.
        EXPECT_FALSE(mesh.animationFinished);
        EXPECT_FLOAT_EQ(mesh.animationTime, c.reverse ? 30.0f : 0.0f);
        Run(mesh, c.updates);
        EXPECT_NEAR(mesh.animationTime, c.time, 1e-3f);
        EXPECT_EQ(mesh.animationFinished, c.finished);
    }
}

TEST_F(C_MeshTest, EachUpdateKeepsLastFramesNameAndTime)
{
    C_Mesh& mesh = StartMesh(R"({"mesh": "Portal.fbx"})");
    mesh.PlayAnimation("Open", 1.0f, false, false);
    Run(mesh, 5);
    mesh.PlayAnimation("Spin", 1.0f, false, false);
    // The previous pair still describes what the last update left, "Open" at frame 5, although
    // another animation has been asked for since.
    EXPECT_EQ(mesh.previousAnimationName, "Open");
    EXPECT_NEAR(mesh.previousAnimationTime, 5.0f, 1e-4f);
    // A name the model lacks lasts 0 frames: finished after one update, with one line for
    // the model and name however often it is asked for.
    mesh.PlayAnimation("Spin", 1.0f, false, false);
    EXPECT_EQ(lines, LinesOf("Mesh : model \"Portal.fbx\" has no animation \"Spin\""));
    Run(mesh, 1);
    EXPECT_EQ(mesh.previousAnimationName, "Spin");
    EXPECT_FLOAT_EQ(mesh.previousAnimationTime, 0.0f);
    EXPECT_FLOAT_EQ(mesh.animationTime, 0.0f);
    EXPECT_TRUE(mesh.animationFinished);
    // With no animation the clock stands still.
    mesh.PlayAnimation("", 1.0f, false, false);
    Run(mesh, 3);
    // An update without an animation leaves the previous pair alone; had it copied the current
    // name, this would be empty.
    EXPECT_EQ(mesh.previousAnimationName, "Spin");
}

TEST_F(C_MeshTest, ARestartRestoresTheNamedKeysAndKeepsTheRest)
{
    C_Mesh& mesh = StartMesh(R"({"mesh": "Portal.fbx", "hidden": false, "diffuse": [0, 1, 0]})");
    mesh.PlayAnimation("Open", 1.0f, false, false);
    Run(mesh, 4);
    // These four fields are changed behind the configuration's back. "hidden" and "diffuse" are
    // named in it and come back, "shininess" is not and keeps 40, and the extents are computed
    // again from the model.
    mesh.hidden = true;
    mesh.diffuse = Vec3(1, 0, 0);
    mesh.shininess = 40.0f;
    mesh.halfExtents = Vec3(9, 9, 9);
    om->InitializeAll();
    EXPECT_FALSE(mesh.hidden);
    ExpectVec3Near(mesh.diffuse, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(mesh.shininess, 40.0f); // Not in the configuration
    EXPECT_LT(mesh.halfExtents.x, 1.0f);    // The model's bounds again
    EXPECT_EQ(mesh.animationName, "Open");
    // A restart does not rewind: the animation goes on from frame 4.
    EXPECT_NEAR(mesh.animationTime, 4.0f, 1e-4f);
}

TEST_F(C_MeshTest, SerializeWritesTheLoadAndInitializeKeys)
{
    C_Mesh& mesh = StartMesh(R"({"mesh": "sphere.obj", "collisionmesh": "cube.obj", "drawLast": true,
        "shininess": 2.5, "diffuse": [0.5, 0.5, 0.5]})");
    const Json::Value all = mesh.Serialize(false);
    for (const char* key :
         {"mesh", "collisionmesh", "diffuseTexture", "specularTexture", "emissiveTexture", "normalTexture", "drawLast",
          "bDistort", "hidden", "diffuse", "emissive", "shininess", "noLighting", "noBlur"})
    {
        EXPECT_TRUE(all.isMember(key)) << key;
    }
    EXPECT_EQ(all["collisionmesh"].asString(), "cube.obj");
    EXPECT_TRUE(all["drawLast"].asBool());
    EXPECT_FALSE(all["bDistort"].asBool());

    // Changed only: what differs from the prefab's value, reals at 1/10000.
    mesh.collisionmesh = "sphere.obj";
    mesh.bDistort = true;
    // 2.50001 and 2.5 are the same at a precision of 1/10000, so this change must not appear among
    // the written keys.
    mesh.shininess = 2.50001f;
    mesh.diffuse = Vec3(0.5f, 0.25f, 0.5f);
    const Json::Value changed = mesh.Serialize(true);
    std::vector<std::string> keys = changed.getMemberNames();
    // Sorting lets the comparison depend on which keys are present and not on the order they are
    // returned in.
    std::sort(keys.begin(), keys.end());
    // Keys the prefab does not name differ from it by definition.
    EXPECT_EQ(keys, (std::vector<std::string>{"bDistort", "collisionmesh", "diffuse", "diffuseTexture", "emissive",
                                              "emissiveTexture", "hidden", "noBlur", "noLighting", "normalTexture",
                                              "specularTexture"}));
    EXPECT_EQ(changed["collisionmesh"].asString(), "sphere.obj");
    // A vector is written whole even if one component changed, so the green value is found at
    // index 1.
    EXPECT_FLOAT_EQ(changed["diffuse"][1].asFloat(), 0.25f);
}

TEST_F(C_MeshTest, AMeshSetUpInCodeKeepsItsEmissiveColourBesideAnEmissiveTexture)
{
    const int object = om->CreateObject("Shell", "", "dontsave", "", "");
    const int index = om->AddComponent(object, CT_Mesh, Json::Value(), Json::Value());
    C_Mesh& mesh = *om->GetComponent<C_Mesh>(index);
    // The fields are set between AddComponent and LoadAll, with no configuration behind them. In
    // JSON this texture alone would raise the emissive colour to (1, 1, 1); a colour set in code
    // has to survive both passes, including its components above 1.
    mesh.emissiveTexture = "white.png";
    mesh.emissive = Vec3(1.25f, 1.0f, 1.5f);
    om->LoadAll();
    om->InitializeAll();
    ExpectVec3Near(om->GetComponent<C_Mesh>(index)->emissive, Vec3(1.25f, 1.0f, 1.5f));
}
