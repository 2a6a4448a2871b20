// Space dust through the real frame on a real context (Xvfb, Mesa's software renderer): a
// speck in front of the resting editor camera shows as a small square of its colour; once
// the camera moves sideways it streaks along the motion, wide and still thin; a speck
// behind the camera is not drawn but keeps its streak state up to date.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Spacedust.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
constexpr int WIDTH = 96;
constexpr int HEIGHT = 54;
constexpr float CAMERA_Z = -300.0f; // The editor camera's place, looking down -z
constexpr float SPECK_Z = -320.0f;  // 20 units in front of it

// Where the window shows the speck's colour, from the frame just swapped (Mesa's software
// swap copies, so the back buffer still holds it).
std::vector<bool> RedMask()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    std::vector<unsigned char> rgba(WIDTH * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<bool> mask(WIDTH * HEIGHT);
    for (int i = 0; i < WIDTH * HEIGHT; ++i) mask[i] = rgba[4 * i] > 150 && rgba[4 * i + 1] < 90;
    return mask;
}

// Columns and rows that hold any red pixel.
struct Extent
{
    int left = WIDTH;
    int right = -1;
    int bottom = HEIGHT;
    int top = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return top - bottom + 1; }
};

Extent RedExtent(const std::vector<bool>& mask)
{
    Extent e;
    for (int y = 0; y < HEIGHT; ++y)
    {
        for (int x = 0; x < WIDTH; ++x)
        {
            if (!mask[y * WIDTH + x]) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.bottom = std::min(e.bottom, y);
            e.top = std::max(e.top, y);
        }
    }
    return e;
}

class C_SpacedustDraw : public ::testing::Test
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
        renderer.ReleaseGraphics();
        Console::SetSink({});
    }

    // A red dust of two specks around a point in front of the camera, loaded and started:
    // speck 0 in front of the camera, speck 1 behind it.
    void StartDust()
    {
        owner = objects.CreateObject("Dust", "", "", "", "");
        Json::Value transform;
        transform["position"].append(0.0);
        transform["position"].append(0.0);
        transform["position"].append(SPECK_Z);
        const Json::Value dust = ParseSettings(R"({"maxcount": 2, "size": 2.0, "radius": 1000.0, "color": [1, 0, 0]})");
        objects.AddComponent(owner, CT_Transform, transform, transform);
        objects.AddComponent(owner, CT_Spacedust, dust, dust);
        objects.LoadAll();
        renderer.FinishLoading();
        objects.InitializeAll();
        Specks()[0].position = Vec3(0.0f, 0.0f, SPECK_Z);
        Specks()[1].position = Vec3(0.0f, 0.0f, 0.0f);
    }

    static Json::Value ParseSettings(const std::string& text)
    {
        Json::Value value;
        std::string errors;
        EXPECT_TRUE(ParseJson(text, value, errors)) << errors;
        return value;
    }

    std::vector<InstanceTransform>& Specks()
    {
        return objects.GetComponentOf<C_TransformInstance>(Dust().dustObject)->instances;
    }
    C_Spacedust& Dust() { return *objects.GetComponentOf<C_Spacedust>(owner); }

    // One frame with the camera at x, the Screen quad requested.
    void Frame(float cameraX)
    {
        objects.GetComponentOf<C_Transform>(renderer.editorCamera)->position = Vec3(cameraX, 0.0f, CAMERA_Z);
        for (int i = 0; i < objects.ObjectCount(); ++i)
        {
            if (C_Transform* t = objects.GetComponentOf<C_Transform>(i)) t->UpdateMatrix();
        }
        renderer.GetMainCamera()->Update(1.0f / 60.0f);
        objects.GetComponentOf<C_TransformInstance>(Dust().dustObject)->LateUpdate(1.0f / 60.0f);
        renderer.ClearUiList();
        const C_Transform* screen = objects.GetComponentOf<C_Transform>(renderer.screenObject);
        renderer.uiItems.push_back({renderer.screenObject, screen->position});
        renderer.RenderFrame(1.0f / 60.0f);
    }

    GlWindow gl{WIDTH, HEIGHT};
    std::vector<std::string> lines;
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
    int owner = -1;
};
} // namespace

TEST_F(C_SpacedustDraw, SpecksStreakAlongTheCameraMotion)
{
    StartDust();
    // The first draw streaks from the view origin; the second, at rest, shows the speck flat.
    Frame(0.0f);
    Frame(0.0f);
    const Extent resting = RedExtent(RedMask());
    ASSERT_GE(resting.right, 0) << "no speck at rest";
    EXPECT_LE(resting.Width(), 8);
    EXPECT_LE(resting.Height(), 8);
    EXPECT_NEAR((resting.left + resting.right) / 2.0, WIDTH / 2.0, 3.0);

    // The camera moves 6 units right: the speck streaks 6 units (about 14 pixels) along x,
    // around its new place left of the centre, and stays as thin as it was.
    Frame(6.0f);
    const Extent moving = RedExtent(RedMask());
    ASSERT_GE(moving.right, 0) << "no speck while moving";
    EXPECT_GE(moving.Width(), 11);
    EXPECT_LE(moving.Height(), resting.Height() + 1);
    EXPECT_LT(moving.right, WIDTH / 2);

    // The speck behind the camera was culled, but its streak state followed the motion.
    const Mat4& view = renderer.GetMainCamera()->view;
    const Vec3 behind = view.TransformPoint(Specks()[1].position);
    EXPECT_NEAR(Dust().previousViewPositions[1].x, behind.x, 1e-3f);
    EXPECT_NEAR(Dust().previousViewPositions[1].z, behind.z, 1e-3f);
    EXPECT_NEAR(Specks()[1].scale.z, 6.0f, 1e-3f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(lines.empty()) << lines.front();
}
