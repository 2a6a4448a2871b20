// Particles through the real deferred frame (Xvfb, Mesa's software renderer) with the real
// shaders and the game's particle children: an emitter 20 units in front of the editor camera
// shows bright sparks ("Destroy_Spark.json", glowing meshes) over the dark background once it
// has spawned, and nothing before its first burst; the flame child ("Flame.json", billboards
// in the transparent pass) shows in its particles' warm colour.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "GlWindow.h"
#include "InkBox.h"
#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
constexpr int WIDTH = 96;
constexpr int HEIGHT = 54;
constexpr float DT = 1.0f / 60.0f;

// Forty motionless orange particles of the given size in a box 8 x 4 units across, with the
// given child prefab.
std::string StillOrange(const std::string& child, float size)
{
    const std::string s = std::to_string(size);
    const std::string scale = "[" + s + ", " + s + ", " + s + "]";
    return R"({"json": ")" + child + R"(", "maxcount": 40, "spawnCount": 40, "spawnRepeat": 1, "spawnDelay": 0,
        "minDuration": 10, "maxDuration": 10, "shape": 1, "sizeOffset": [4, 2, 0], "affectEmissive": true,
        "minScaleStart": )" +
           scale + R"(, "maxScaleStart": )" + scale + R"(, "minScaleEnd": )" + scale + R"(, "maxScaleEnd": )" + scale +
           R"(, "minColorStart": [1, 0.8, 0.3], "maxColorStart": [1, 0.8, 0.3],
        "minColorEnd": [1, 0.8, 0.3], "maxColorEnd": [1, 0.8, 0.3]})";
}

class C_ParticleDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        levels.attributes.noFog = true;
        InstallComponentPools(objects);
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
        renderer.CreateDefaultObjects();
        // As the application does between the update passes.
        objects.afterUpdatePass = [this] {
            renderer.ClearTransparentList();
            renderer.ClearUiList();
        };
    }
    void TearDown() override { renderer.ReleaseGraphics(); }

    // The emitter of StillOrange particles, loaded and started.
    void Start(const std::string& child, float size)
    {
        // The editor camera sits at z -300 looking down -z.
        const int emitter = objects.CreateObject("Emitter", "", "", "", "");
        Json::Value transform;
        for (const float v : {0.0f, 0.0f, -320.0f}) transform["position"].append(v);
        objects.AddComponent(emitter, CT_Transform, transform, transform);
        const Json::Value settings = ParseJson(StillOrange(child, size));
        objects.AddComponent(emitter, CT_Particle, settings, settings);
        objects.LoadAll();
        renderer.FinishLoading();
        objects.InitializeAll();
    }

    // The picture of one frame after `updates` updates of every component.
    std::vector<unsigned char> Picture(int updates)
    {
        for (int i = 0; i < updates; ++i) objects.Update(DT);
        renderer.GetMainCamera()->Update(DT);
        const C_Transform* screen = objects.GetComponentOf<C_Transform>(renderer.screenObject);
        renderer.uiItems.push_back({renderer.screenObject, screen->position});
        renderer.RenderFrame(DT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        return ReadFrame(WIDTH, HEIGHT);
    }

    GlWindow gl{WIDTH, HEIGHT};
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};
} // namespace

TEST_F(C_ParticleDraw, SparksShowBrighterThanTheBackground)
{
    Start("Destroy_Spark", 1.5f);
    EXPECT_EQ(FindInk(Picture(0), WIDTH, HEIGHT, 60).pixels, 0); // No burst yet
    const std::vector<unsigned char> sparks = Picture(2);
    const InkBox ink = FindInk(sparks, WIDTH, HEIGHT, 128);
    // The box spans about 18 x 9 pixels round the centre.
    EXPECT_GT(ink.pixels, 40);
    EXPECT_NEAR((ink.left + ink.right) / 2, WIDTH / 2, 4);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, HEIGHT / 2, 4);
    EXPECT_LE(ink.Width(), 30);
    // The corner keeps the background.
    EXPECT_LT(sparks[0], 60);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(C_ParticleDraw, FlamesShowInTheirParticlesWarmColour)
{
    Start("Flame", 4.0f);
    const std::vector<unsigned char> flames = Picture(2);
    const InkBox ink = FindInk(flames, WIDTH, HEIGHT, 100);
    EXPECT_GT(ink.pixels, 20);
    EXPECT_NEAR((ink.left + ink.right) / 2, WIDTH / 2, 4);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, HEIGHT / 2, 4);
    // The reddest pixel is orange: far more red than blue.
    size_t reddest = 0;
    for (size_t p = 0; p < flames.size(); p += 4) reddest = flames[p] > flames[reddest] ? p : reddest;
    EXPECT_GT(flames[reddest], flames[reddest + 2] + 60);
    EXPECT_LT(flames[0], 60);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
