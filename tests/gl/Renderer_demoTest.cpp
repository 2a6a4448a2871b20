// The graphics demo level drawn through the real frame on a real context (Xvfb, Mesa's
// software renderer): its pixels are read back where each object lands on screen. A failing
// run keeps the picture as a PNG in the working folder.
#include <gtest/gtest.h>

#include <GL/glew.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "ScreenPoint.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
constexpr int WIDTH = 256;
constexpr int HEIGHT = 144;
constexpr float DT = 1.0f / 60.0f;
constexpr const char* PICTURE = "Renderer_demo_failed.png";

struct Pixel
{
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

// Three records of the demo's instanced cubes, each its own colour. Level data cannot switch
// records on (their owners do), so the test does what an owner would.
const Vec3 INSTANCE_COLOURS[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
const Vec3 INSTANCE_POSITIONS[3] = {{-20.0f, -80.0f, -500.0f}, {15.0f, -80.0f, -500.0f}, {50.0f, -80.0f, -500.0f}};

class RendererDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        InstallComponentPools(objects);
        objects.afterUpdatePass = [this] {
            renderer.ClearTransparentList();
            renderer.ClearUiList();
        };
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
        renderer.CreateDefaultObjects();
        levels.LoadLevelFile("Level_GraphicsDemo.json");
        objects.LoadAll();
        renderer.FinishLoading();
        objects.InitializeAll();
        SwitchOnInstances();
    }
    void TearDown() override
    {
        if (HasFailure()) SavePicture();
        renderer.ReleaseGraphics();
        Console::SetSink({});
    }

    void SwitchOnInstances()
    {
        const int owner = objects.FindObjectIndex("Demo_Instanced");
        auto* records = objects.GetComponentOf<C_TransformInstance>(owner);
        auto* colours = objects.GetComponentOf<C_ColorInstance>(owner);
        ASSERT_TRUE(records && colours);
        for (int i = 0; i < 3; ++i)
        {
            InstanceTransform& record = records->instances[i];
            record.active = true;
            record.position = INSTANCE_POSITIONS[i];
            record.scale = Vec3(25.0f, 25.0f, 25.0f);
            colours->colors[i].diffuse = INSTANCE_COLOURS[i];
        }
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            objects.Update(DT);
            renderer.RenderFrame(DT);
        }
    }

    // Window pixel of the frame just swapped (Mesa's software swap leaves the back buffer).
    Pixel At(int x, int y) const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // Where a world point lands in the window, through the main camera.
    void ScreenOf(const Vec3& world, int& x, int& y)
    {
        const ScreenPoint p = ProjectToWindow(renderer.GetMainCamera()->viewProjection, world, WIDTH, HEIGHT);
        x = p.x;
        y = p.y;
    }

    Pixel AtWorld(const Vec3& world)
    {
        int x = 0, y = 0;
        ScreenOf(world, x, y);
        return At(x, y);
    }

    Vec3 PositionOf(const std::string& name)
    {
        const C_Transform* t = objects.FindComponentOf<C_Transform>(name);
        return t ? t->position : Vec3();
    }

    float ScaleOf(const std::string& name)
    {
        const C_Transform* t = objects.FindComponentOf<C_Transform>(name);
        return t ? t->scale.x : 0.0f;
    }

    void SavePicture() const
    {
        std::vector<unsigned char> rgba(WIDTH * HEIGHT * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        stbi_flip_vertically_on_write(1);
        stbi_write_png(PICTURE, WIDTH, HEIGHT, 4, rgba.data(), WIDTH * 4);
    }

    GlWindow gl{WIDTH, HEIGHT};
    std::vector<std::string> lines;
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};

// Distance of a colour from another, summed over the channels.
int Away(const Pixel& p, int r, int g, int b) { return std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b); }
} // namespace

TEST_F(RendererDemo, EachObjectShowsWhereItStands)
{
    Frames(3);
    for (const std::string& line : lines) EXPECT_EQ(line.find("not found"), std::string::npos) << line;

    int blackPixels = 0;
    for (int y = 0; y < HEIGHT; y += 4)
        for (int x = 0; x < WIDTH; x += 4) blackPixels += At(x, y).Sum() < 10;
    EXPECT_LT(blackPixels, (WIDTH / 4) * (HEIGHT / 4)) << "the picture is all black";

    // The sun travels towards +x: the sphere's left side is lit, its right side is not.
    const Vec3 sphere = PositionOf("Demo_LitSphere");
    const float radius = ScaleOf("Demo_LitSphere") * 0.5f;
    const Pixel lit = AtWorld(sphere + Vec3(-radius * 0.6f, 0.0f, radius * 0.6f));
    const Pixel dark = AtWorld(sphere + Vec3(radius * 0.6f, 0.0f, radius * 0.6f));
    EXPECT_GT(lit.Sum(), dark.Sum() + 60) << "lit " << lit.Sum() << " dark " << dark.Sum();

    // The point light is orange: the sphere beside it turns warm on the side facing it.
    const Pixel warm = AtWorld(PositionOf("Demo_LampSphere") + Vec3(0.0f, ScaleOf("Demo_LampSphere") * 0.3f, 20.0f));
    EXPECT_GT(warm.r, warm.b + 30) << warm.r << " " << warm.b;

    // One red cube near, its twin far away: the far one is pulled towards the fog's blue.
    const Pixel nearCube = AtWorld(PositionOf("Demo_NearCube"));
    const Pixel farCube = AtWorld(PositionOf("Demo_FarCube"));
    const int fogR = 64, fogG = 89, fogB = 153;
    EXPECT_GT(nearCube.r, 150);
    EXPECT_LT(Away(farCube, fogR, fogG, fogB), Away(nearCube, fogR, fogG, fogB));
    EXPECT_GT(farCube.b, nearCube.b + 40);

    // Every instance in its own colour.
    for (int i = 0; i < 3; ++i)
    {
        const Pixel p = AtWorld(INSTANCE_POSITIONS[i] + Vec3(0.0f, 0.0f, 13.0f));
        const int own[3] = {p.r, p.g, p.b};
        for (int channel = 0; channel < 3; ++channel)
        {
            if (INSTANCE_COLOURS[i][channel] > 0.5f) EXPECT_GT(own[channel], 120) << "instance " << i;
            else EXPECT_LT(own[channel], 100) << "instance " << i;
        }
    }

    // The title: dark ink on its white quad at the top centre.
    int ink = 0, paper = 0;
    for (int y = HEIGHT - 26; y < HEIGHT - 8; ++y)
    {
        for (int x = WIDTH / 2 - 40; x < WIDTH / 2 + 40; ++x)
        {
            const int sum = At(x, y).Sum();
            ink += sum < 200;
            paper += sum > 600;
        }
    }
    EXPECT_GT(ink, 10);
    EXPECT_GT(paper, 10);
}

TEST_F(RendererDemo, AnimatedModelChangesBetweenFrames)
{
    C_Mesh* portal = objects.FindComponentOf<C_Mesh>("Demo_Portal");
    ASSERT_NE(portal, nullptr);
    ASSERT_GT(portal->AnimationDuration("Open"), 0);
    portal->PlayAnimation("Open", 1.0f, true, false);
    Frames(2);

    const Vec3 centre = PositionOf("Demo_Portal");
    const float size = ScaleOf("Demo_Portal");
    int left = 0, top = 0, right = 0, bottom = 0;
    ScreenOf(centre + Vec3(-size, size, 0.0f), left, top);
    ScreenOf(centre + Vec3(size, -size, 0.0f), right, bottom);
    std::vector<int> before;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) before.push_back(At(x, y).Sum());

    Frames(12);
    int changed = 0;
    size_t i = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) changed += std::abs(At(x, y).Sum() - before[i++]) > 60;
    EXPECT_GT(changed, 10);
}
