// Trails through the real frame on a real context (Xvfb, Mesa's software renderer): a ribbon
// left by an object moving across the editor camera's view shows the trail's colour along its
// path and nothing beside it or past its end; a textured ribbon, one whose texture is missing
// (its colour alone), one with non-finite samples and one on an object of no instances all
// draw in the same frame without a GL error.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Trail.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
constexpr int WIDTH = 96;
constexpr int HEIGHT = 54;
constexpr float FRAME = 1.0f / 60.0f;
constexpr float PATH_Z = -320.0f; // 20 in front of the editor camera, which looks down -z from z -300
constexpr int PATH_STEPS = 17;    // Positions x = -8 .. 8, one a frame

struct Pixel
{
    int r, g, b;
};

// The frame just swapped: Mesa's software swap copies, so the back buffer still holds it.
Pixel WindowPixel(int x, int y)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

bool Shows(const Pixel& p, int channel)
{
    const int c[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i)
    {
        if (i == channel ? c[i] < 150 : c[i] > 90) return false;
    }
    return true;
}
bool Dark(const Pixel& p) { return p.r < 60 && p.g < 60 && p.b < 60; }

class C_TrailDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        levels.attributes.noFog = true;
        InstallComponentPools(objects);
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
        renderer.CreateDefaultObjects();
    }
    void TearDown() override
    {
        objects.UnloadAll();
        renderer.ReleaseGraphics();
        Console::SetSink({});
    }

    // An object whose local X is world Y (so its ribbon spans y), with a trail of these
    // settings and, when instances is 0 or more, that many instance records.
    int AddTrail(const std::string& settings, int instances = -1)
    {
        const int object = objects.CreateObject("Streak", "", "", "", "");
        const Json::Value transform = ParseJson(R"({"rotation": [0, 0, 90]})");
        objects.AddComponent(object, CT_Transform, transform, transform);
        if (instances >= 0)
        {
            Json::Value records;
            records["maxcount"] = instances;
            objects.AddComponent(object, CT_TransformInstance, records, records);
        }
        const Json::Value trail = ParseJson(settings);
        objects.AddComponent(object, CT_Trail, trail, trail);
        return object;
    }

    void Start()
    {
        objects.LoadAll();
        renderer.FinishLoading();
        objects.InitializeAll();
    }

    // One frame of the path: each trail's object at its height, then the trail's update.
    void Step(int step, const std::vector<std::pair<int, float>>& heights, int nanStep = -1)
    {
        const float x = static_cast<float>(step) - 8.0f;
        for (const auto& [object, y] : heights)
        {
            C_Transform* t = objects.GetComponentOf<C_Transform>(object);
            const float nan = std::numeric_limits<float>::quiet_NaN();
            t->position = step == nanStep ? Vec3(nan, y, PATH_Z) : Vec3(x, y, PATH_Z);
            t->UpdateMatrix();
            objects.GetComponentOf<C_Trail>(object)->Update(FRAME);
        }
    }

    // Draws a frame with the Screen quad requested, the camera's last frame equal to this one.
    void Frame()
    {
        C_Camera* camera = renderer.GetMainCamera();
        ASSERT_NE(camera, nullptr);
        for (int pass = 0; pass < 2; ++pass)
        {
            objects.GetComponentOf<C_Transform>(renderer.editorCamera)->UpdateMatrix();
            camera->Update(FRAME);
        }
        renderer.ClearUiList();
        const C_Transform* screen = objects.GetComponentOf<C_Transform>(renderer.screenObject);
        renderer.uiItems.push_back({renderer.screenObject, screen->position});
        renderer.RenderFrame(FRAME);
    }

    // The window pixel a world point lands on.
    Pixel At(float x, float y)
    {
        const Mat4& m = renderer.GetMainCamera()->viewProjection;
        const float clip[4] = {m[0] * x + m[4] * y + m[8] * PATH_Z + m[12], m[1] * x + m[5] * y + m[9] * PATH_Z + m[13],
                               0.0f, m[3] * x + m[7] * y + m[11] * PATH_Z + m[15]};
        const int px = static_cast<int>(std::lround((clip[0] / clip[3] * 0.5f + 0.5f) * WIDTH));
        const int py = static_cast<int>(std::lround((clip[1] / clip[3] * 0.5f + 0.5f) * HEIGHT));
        EXPECT_TRUE(px >= 0 && px < WIDTH && py >= 0 && py < HEIGHT) << x << ", " << y;
        return WindowPixel(std::clamp(px, 0, WIDTH - 1), std::clamp(py, 0, HEIGHT - 1));
    }

    GlWindow gl{WIDTH, HEIGHT};
    std::vector<std::string> lines;
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};
} // namespace

TEST_F(C_TrailDraw, RibbonShowsItsColourAlongItsPath)
{
    const int streak = AddTrail(R"({"interval": 0, "taper": 1, "width": 1.5, "color": [0, 1, 0]})");
    Start();
    for (int step = 0; step < PATH_STEPS; ++step) Step(step, {{streak, 0.0f}});
    Frame();
    for (const float x : {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f}) EXPECT_TRUE(Shows(At(x, 0.0f), 1)) << "x " << x;
    // Beside the ribbon (it spans y -1.5 .. 1.5) and past the path's end.
    EXPECT_TRUE(Dark(At(0.0f, 6.0f)));
    EXPECT_TRUE(Dark(At(0.0f, -6.0f)));
    EXPECT_TRUE(Dark(At(14.0f, 0.0f)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(C_TrailDraw, TexturedMissingNonFiniteAndEmptyTrailsShareAFrame)
{
    const int textured =
        AddTrail(R"({"interval": 0, "taper": 1, "width": 1, "color": [1, 0, 0], "texture": "white.png"})");
    const int missing =
        AddTrail(R"({"interval": 0, "taper": 1, "width": 1, "color": [0, 0, 1], "texture": "missing.png"})");
    const int broken = AddTrail(R"({"interval": 0, "taper": 1, "width": 1, "color": [0, 1, 0]})");
    const int empty = AddTrail(R"({"interval": 0, "taper": 1, "width": 1, "color": [1, 1, 1]})", 0);
    Start();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Texture not found"), 1);
    for (int step = 0; step < PATH_STEPS; ++step)
    {
        Step(step, {{textured, 5.0f}, {missing, -5.0f}, {broken, 0.0f}, {empty, 9.0f}}, 8);
    }
    Frame();
    for (const float x : {-6.0f, 6.0f})
    {
        EXPECT_TRUE(Shows(At(x, 5.0f), 0)) << "x " << x;
        EXPECT_TRUE(Shows(At(x, -5.0f), 2)) << "x " << x;
        EXPECT_TRUE(Shows(At(x, 0.0f), 1)) << "x " << x;
    }
    EXPECT_TRUE(Dark(At(0.0f, 9.0f)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
