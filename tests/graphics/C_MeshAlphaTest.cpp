// The transparent mesh without a GL context: its keys and defaults, the bounds taken from the
// model (and kept without one), the "Menu.obj" variants the generator picks, the requests for
// the object and its live instances (hidden or not), the sprite frame from the counter and the
// time scale, and what a draw would set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
// Checks a transparent mesh component from its settings to the values a draw would use, with no
// drawing done. Tests create objects first, then call Start, which loads, finishes the renderer's
// loading and initialises; after that they read the fields, step Update or collect the draw
// requests of a LateUpdate pass. The renderer, the frame timer, the level manager and the random
// generator are shared state, so tests reset or reseed what they depend on.
constexpr float DT = 1.0f / 60.0f;
const char* const MENU_VARIANTS[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};

class C_MeshAlphaTest : public HeadlessObjectsTest
{
protected:
    void TearDown() override
    {
        // The timer is a singleton that outlives the fixture. A scale of 0.5 left behind would
        // slow the animations of later tests.
        FrameTimer::Instance()->timeScale = 1.0f;
        HeadlessObjectsTest::TearDown();
    }

    // An object with a transform (unless told otherwise) and a transparent mesh of these settings.
    int MakeObject(const std::string& settings, bool withTransform = true)
    {
        const int object = om->CreateObject("Pane", "Pane.json", "", "", "");
        if (withTransform) om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        // An empty string is not a JSON document, so no settings become a null value and the
        // component falls back to its defaults.
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        om->AddComponent(object, CT_MeshAlpha, config, config);
        return object;
    }

    void Start()
    {
        // The order counts: components load first, the renderer then finishes the loading, and
        // only after that does initialisation run. Objects must be created before this call to
        // take part.
        om->LoadAll();
        Renderer::Instance()->FinishLoading();
        om->InitializeAll();
    }

    C_MeshAlpha& Start(const std::string& settings)
    {
        const int object = MakeObject(settings);
        Start();
        // The component belongs to the object manager, so the reference is good only while the
        // object exists; UnloadAll ends it.
        return *om->GetComponentOf<C_MeshAlpha>(object);
    }

    // The requests of one late-update pass over every transparent mesh.
    std::vector<TransparentItem> Requests()
    {
        Renderer& renderer = *Renderer::Instance();
        // Without this a second call would also count the requests of the pass before it.
        renderer.ClearTransparentList();
        om->ForEachActive<C_MeshAlpha>([](C_MeshAlpha& mesh) { mesh.LateUpdate(DT); });
        // Returned by value, so the caller's list does not change when a later pass clears the
        // renderer's.
        return renderer.transparentItems;
    }
};
} // namespace

TEST_F(C_MeshAlphaTest, DefaultsDrawTheWhiteCubeUntextured)
{
    C_MeshAlpha& mesh = Start("");
    EXPECT_EQ(mesh.mesh, "cube.obj");
    const Scene* cube = mesh.DrawnModel();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->name, "cube.obj");
    EXPECT_EQ(mesh.textureIndex, -1);
    ExpectVec3Near(mesh.halfExtents, Vec3(0.5f, 0.5f, 0.5f));
    ExpectVec3Near(mesh.boxCentre, Vec3());
    // Compared with the model's own radius and not a number, which shows that the bound was taken
    // from the loaded cube.
    EXPECT_FLOAT_EQ(mesh.boundRadius, cube->sphereRadius);
    const MeshAlphaUniforms values = mesh.DrawUniforms({mesh.color, mesh.alpha}, Mat4());
    EXPECT_TRUE(values.noTexture);
    ExpectVec3Near(values.tint.color, Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(values.tint.alpha, 1.0f);
    EXPECT_FLOAT_EQ(mesh.animationSpeed, 30.0f);
    // One check for two flags: it passes only when both are false.
    EXPECT_FALSE(mesh.hidden || mesh.drawLast);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_MeshAlphaTest, KeysSetTheirFields)
{
    const C_MeshAlpha& mesh = Start(R"({"mesh": "sphere.obj", "texture": "fx_sheet.png", "color": [0.1, 0.2, 0.3],
        "alpha": 0.4, "drawLast": true, "hidden": true, "defaultAnimation": "hologram", "animationSpeed": 12})");
    const Renderer& renderer = *Renderer::Instance();
    EXPECT_EQ(renderer.Model(mesh.modelIndex)->name, "sphere.obj");
    ExpectVec3Near(mesh.color, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(mesh.alpha, 0.4f);
    EXPECT_TRUE(mesh.drawLast && mesh.hidden);
    EXPECT_EQ(mesh.defaultAnimation, "hologram");
    EXPECT_FLOAT_EQ(mesh.animationSpeed, 12.0f);
    EXPECT_FALSE(mesh.DrawUniforms({}, Mat4()).noTexture);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_MeshAlphaTest, WithoutAModelTheDefaultBoundsStayAndNothingDraws)
{
    // An empty name means no model and writes nothing, while a name that cannot be read leaves its
    // lines. All three keep half extents of 1, which cannot be confused with the 0.5 of the
    // default cube.
    struct Case
    {
        const char* settings;
        std::vector<std::string> lines;
    };
    // A refused name reads as a missing file.
    const Case cases[] = {
        {R"({"mesh": ""})", {}},
        {R"({"mesh": "nothing.obj"})", NotReadLines("models/", "nothing.obj", "Mesh not found")},
        {R"({"mesh": "../models/cube.obj"})", NotReadLines("models/", "../models/cube.obj", "Mesh not found")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        // Start works on all objects, so the one from the previous round has to go first, and its
        // console lines with it.
        om->UnloadAll();
        lines.clear();
        const C_MeshAlpha& mesh = Start(c.settings);
        ExpectVec3Near(mesh.halfExtents, Vec3(1, 1, 1));
        ExpectVec3Near(mesh.boundCentre, Vec3());
        ExpectVec3Near(mesh.boxCentre, Vec3());
        EXPECT_FLOAT_EQ(mesh.boundRadius, 1.0f);
        EXPECT_EQ(mesh.DrawnModel(), nullptr);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(C_MeshAlphaTest, ATextureThatDidNotLoadDrawsUntextured)
{
    for (const char* name : {"missing.png", "../textures/white.png"})
    {
        SCOPED_TRACE(name);
        om->UnloadAll();
        lines.clear();
        // Builds settings such as {"texture": "missing.png"}. The mesh keeps its default, so the
        // only lines expected are about the texture.
        const C_MeshAlpha& mesh = Start(std::string(R"({"texture": ")") + name + "\"}");
        EXPECT_TRUE(mesh.DrawUniforms({}, Mat4()).noTexture);
        EXPECT_EQ(lines, NotReadLines("textures/", name, "Texture not found"));
    }
}

TEST_F(C_MeshAlphaTest, MenuModelsBecomeTheVariantTheGeneratorPicks)
{
    // The same seed is set twice: once to write down six picks, once for the objects. They agree
    // only if each object takes exactly one number, in creation order, and nothing else draws in
    // between. A draw of 10, for example, gives 10 % 4 = 2 and so "Menu3.obj".
    GameSrand(7);
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(MENU_VARIANTS[GameRand() % 4]);
    GameSrand(7);
    std::vector<int> objects;
    for (int i = 0; i < 6; ++i) objects.push_back(MakeObject(R"({"mesh": "Menu.obj"})"));
    Start();
    const Renderer& renderer = *Renderer::Instance();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const C_MeshAlpha& mesh = *om->GetComponentOf<C_MeshAlpha>(objects[i]);
        EXPECT_EQ(mesh.mesh, expected[i]);
        EXPECT_EQ(renderer.Model(mesh.modelIndex)->name, expected[i]);
        EXPECT_NE(mesh.DrawnModel(), nullptr);
    }
    // Only the exact name "Menu.obj" is replaced: another case or a numbered variant comes back
    // unchanged.
    EXPECT_EQ(MenuVariant("menu.obj"), "menu.obj");
    EXPECT_EQ(MenuVariant("Menu1.obj"), "Menu1.obj");
}

TEST_F(C_MeshAlphaTest, LoadImmediateTakesTheBoundsAtOnce)
{
    const int object = MakeObject(R"({"mesh": "cube.obj"})");
    C_MeshAlpha& mesh = *om->GetComponentOf<C_MeshAlpha>(object);
    // No Start here: the bounds must be ready without the renderer's FinishLoading or
    // InitializeAll.
    mesh.LoadImmediate();
    ExpectVec3Near(mesh.halfExtents, Vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(C_MeshAlphaTest, RequestsForTheObjectAndEachLiveInstanceEvenWhileHidden)
{
    const int both = MakeObject(R"({"hidden": true})");
    const int copiesOnly = MakeObject("", false);
    // Room for three instances each, of which slots 0 and 2 are made live below. The gap at slot 1
    // shows that a request carries the slot's index and not a running count.
    const Json::Value records = ParseJson(R"({"maxcount": 3})");
    for (const int object : {both, copiesOnly}) om->AddComponent(object, CT_TransformInstance, records, records);
    Start();
    for (const int object : {both, copiesOnly})
    {
        std::vector<InstanceTransform>& instances = om->GetComponentOf<C_TransformInstance>(object)->instances;
        instances[0] = LiveInstance(Vec3(0, 0, -10));
        instances[2] = LiveInstance(Vec3(0, 0, -20));
    }

    const std::vector<TransparentItem> items = Requests();
    // The object with a transform gives one request for itself, marked -1, and two for its
    // instances; the one without gives only its two, so 3 + 2 = 5. The check must stop the test on
    // failure, as the loop indexes arrays of five.
    ASSERT_EQ(items.size(), 5u);
    const int owners[] = {both, both, both, copiesOnly, copiesOnly};
    const int instances[] = {-1, 0, 2, 0, 2};
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].object, owners[i]);
        EXPECT_EQ(items[i].instance, instances[i]);
        EXPECT_EQ(items[i].kind, TRANSPARENT_MESH_ALPHA);
    }
    // The hidden one takes part in the sort and draws nothing.
    EXPECT_EQ(om->GetComponentOf<C_MeshAlpha>(both)->DrawnModel(), nullptr);
    EXPECT_NE(om->GetComponentOf<C_MeshAlpha>(copiesOnly)->DrawnModel(), nullptr);

    // An inactive object requests nothing.
    om->GetObject(both)->active = false;
    EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(C_MeshAlphaTest, TheDefaultAnimationRunsOnTheTimeScale)
{
    C_MeshAlpha& mesh = Start(R"({"texture": "fx_sheet.png", "defaultAnimation": "hologram"})");
    FrameTimer::Instance()->timeScale = 0.5f;
    // 60 steps of 1/60 s at 30 frames a second and half speed add up to 15, with a small rounding
    // error from the sum.
    for (int i = 0; i < 60; ++i) mesh.Update(DT);
    // 30 frames a second at half speed: 15 in a second.
    EXPECT_NEAR(mesh.frameCounter, 15.0f, 1e-3f);
    EXPECT_EQ(mesh.animationName, "hologram");
    // The frame is the counter with its fraction cut off. Adding 0.9 gives about 15.9, far enough
    // from a whole number that the rounding error cannot change the result.
    EXPECT_EQ(SpriteFrameOf(mesh.frameCounter + 0.9f), 15u);

    // A name given from outside gives way at the next update; the counter goes on from the frame.
    mesh.SetSpriteFrame("other", 2.9f);
    EXPECT_EQ(SpriteFrameOf(mesh.frameCounter), 2u);
    FrameTimer::Instance()->timeScale = 1.0f;
    mesh.Update(0.1f);
    EXPECT_EQ(mesh.animationName, "hologram");
    // 2.9 + 0.1 * 30 = 5.9: the fraction of the given frame is kept and the counter does not start
    // over.
    EXPECT_NEAR(mesh.frameCounter, 5.9f, 1e-4f);
}

TEST_F(C_MeshAlphaTest, WithoutADefaultAnimationTheGivenFrameStays)
{
    C_MeshAlpha& mesh = Start(R"({"texture": "fx_sheet.png"})");
    mesh.SetSpriteFrame("hologram", 1.0f);
    // With no default animation, Update moves neither the name nor the counter, so a frame set
    // from outside holds.
    for (int i = 0; i < 10; ++i) mesh.Update(DT);
    EXPECT_EQ(mesh.animationName, "hologram");
    EXPECT_FLOAT_EQ(mesh.frameCounter, 1.0f);
}

TEST_F(C_MeshAlphaTest, TheHologramPrefabPlaysTheSheetsEightCells)
{
    LevelManager& levels = *LevelManager::Instance();
    // Loaded before Start, since the cell list checked below is stored on the texture under the
    // animation's name.
    levels.LoadAnimationList();
    const int hologram = levels.InstantiatePrefab("Hologram.json", "Hologram", "", "");
    Start();
    C_MeshAlpha& mesh = *om->GetComponentOf<C_MeshAlpha>(hologram);
    EXPECT_EQ(mesh.mesh, "quad.obj");
    const Texture* sheet = Renderer::Instance()->TextureAt(mesh.textureIndex);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->animationFrames.count("hologram"), 1u);
    EXPECT_EQ(sheet->animationFrames.at("hologram").size(), 8u);
    for (int i = 0; i < 60; ++i) mesh.Update(DT);
    EXPECT_EQ(mesh.animationName, "hologram");
    // After one second the counter is near 12, past the sheet's eight cells, so Update does not
    // wrap it. The added 0.5 keeps a sum such as 11.9999 from reading as 11.
    EXPECT_EQ(SpriteFrameOf(mesh.frameCounter + 0.5f), 12u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_MeshAlphaTest, SerializeWritesTheFiveKeys)
{
    C_MeshAlpha& mesh = Start(R"({"mesh": "sphere.obj", "alpha": 0.5, "drawLast": true, "animationSpeed": 5})");
    const Json::Value out = mesh.Serialize(false);
    // `drawLast` and `animationSpeed` were set away from their defaults and are still not written:
    // even a full Serialize leaves them out.
    EXPECT_EQ(out.getMemberNames(), (std::vector<std::string>{"alpha", "color", "hidden", "mesh", "texture"}));
    EXPECT_EQ(out["mesh"].asString(), "sphere.obj");
    EXPECT_DOUBLE_EQ(out["alpha"].asDouble(), 0.5);
    EXPECT_EQ(out["color"].size(), 3u);
}
