// Interface quads drawn for real (Xvfb, Mesa's software renderer) through the renderer's
// alpha program into the window, and read back: where docks, positions and scales put a
// quad at 16:9, at another aspect and at an odd width; which angles turn it; no draw without
// a transform; the full-screen quad covering the render target; a GL texture by its id.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "GlWindow.h"
#include "InkBox.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
// A window, the engine services a quad needs, and white untextured quads over black.
class UiScreen
{
public:
    UiScreen(int width_, int height_) : gl(width_, height_), width(width_), height(height_)
    {
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        InstallComponentPools(objects);
    }
    ~UiScreen() { renderer.ReleaseGraphics(); }

    bool Open()
    {
        if (!gl.Open()) return false;
        renderer.InitGraphics();
        return renderer.IsInitialized();
    }

    // A white quad of the given layout; rotation in degrees.
    C_UI* Quad(int dock, Vec3 position, Vec3 scale, Vec3 rotation = Vec3())
    {
        const int o = objects.CreateObject("Quad", "", "", "", "");
        objects.AddComponent(o, CT_Transform, Json::Value(), Json::Value());
        objects.AddComponent(o, CT_UI, Json::Value(), Json::Value());
        C_Transform* t = objects.GetComponentOf<C_Transform>(o);
        t->position = position;
        t->scale = scale;
        t->rotation = rotation;
        C_UI* ui = objects.GetComponentOf<C_UI>(o);
        ui->dock = dock;
        ui->noCorrection = true;
        ui->LoadResources();
        ui->textureIndex = -1;
        return ui;
    }

    // Clears the window to black and draws ui as the interface pass does.
    InkBox Draw(C_UI& ui)
    {
        BeginFrame();
        ui.Draw();
        return FindInk(ReadFrame(width, height), width, height);
    }

    void BeginFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(renderer.Program(ShaderSlot::Alpha).programId);
        glReadBuffer(GL_BACK);
    }

    GlWindow gl;
    int width;
    int height;
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};

struct Placement
{
    const char* what;
    int windowWidth, windowHeight;
    int dock;
    Vec3 position, scale;
    int left, top, right, bottom; // Expected lit pixels, rows from the top, inclusive
};
} // namespace

TEST(C_UIDraw, DocksPositionsAndScalesFollowTheWindowSize)
{
    const Placement cases[] = {
        // 16:9 at half the reference: everything halves.
        {"top left", 640, 360, 0, Vec3(100, -50, 0), Vec3(200, 100, 1), 0, 0, 99, 49},
        {"bottom right", 640, 360, 8, Vec3(-100, 50, 0), Vec3(200, 100, 1), 540, 310, 639, 359},
        {"centre", 640, 360, 4, Vec3(0, 0, 0), Vec3(200, 100, 1), 270, 155, 369, 204},
        {"top centre", 640, 360, 1, Vec3(0, -25, 0), Vec3(100, 50, 1), 295, 0, 344, 24},
        {"middle right", 640, 360, 5, Vec3(-50, 0, 0), Vec3(100, 60, 1), 590, 165, 639, 194},
        {"out-of-range dock stays centred", 640, 360, 9, Vec3(0, 0, 0), Vec3(200, 100, 1), 270, 155, 369, 204},
        // 1280 x 1024 halved: x scales by 0.5, y by 512 / 720; the quad stretches upright.
        {"other aspect", 640, 512, 0, Vec3(100, -50, 0), Vec3(200, 100, 1), 0, 0, 99, 70},
        // Width 201: the projection halves it to 100 while x scales by 201 / 1280, so the
        // right edge lands at 199.69 (not 199.19 as with 100.5) and covers column 199.
        {"odd width", 201, 100, 4, Vec3(578.5f, 0, 0), Vec3(100, 360, 1), 184, 25, 199, 74},
    };
    for (const Placement& c : cases)
    {
        UiScreen screen(c.windowWidth, c.windowHeight);
        ASSERT_TRUE(screen.Open());
        const InkBox box = screen.Draw(*screen.Quad(c.dock, c.position, c.scale));
        EXPECT_EQ(box.left, c.left) << c.what;
        EXPECT_EQ(box.top, c.top) << c.what;
        EXPECT_EQ(box.right, c.right) << c.what;
        EXPECT_EQ(box.bottom, c.bottom) << c.what;
        EXPECT_EQ(box.pixels, box.Width() * box.Height()) << c.what << ": not one filled rectangle";
    }
}

TEST(C_UIDraw, OnlyTheXAndYAnglesTurnAQuad)
{
    UiScreen screen(320, 180);
    ASSERT_TRUE(screen.Open());
    const InkBox flat = screen.Draw(*screen.Quad(4, Vec3(), Vec3(400, 400, 1)));
    ASSERT_EQ(flat.Width(), 100);
    ASSERT_EQ(flat.Height(), 100);

    const InkBox zTurned = screen.Draw(*screen.Quad(4, Vec3(), Vec3(400, 400, 1), Vec3(0, 0, 45)));
    EXPECT_EQ(zTurned.left, flat.left);
    EXPECT_EQ(zTurned.top, flat.top);
    EXPECT_EQ(zTurned.pixels, flat.pixels);

    // Tipped about x the quad shortens (and leaves the depth range but for a band); about y
    // it narrows the same way.
    const InkBox xTurned = screen.Draw(*screen.Quad(4, Vec3(), Vec3(400, 400, 1), Vec3(60, 0, 0)));
    EXPECT_EQ(xTurned.Width(), flat.Width());
    EXPECT_GT(xTurned.Height(), 0);
    EXPECT_LE(xTurned.Height(), flat.Height() / 2);
    const InkBox yTurned = screen.Draw(*screen.Quad(4, Vec3(), Vec3(400, 400, 1), Vec3(0, 60, 0)));
    EXPECT_EQ(yTurned.Height(), flat.Height());
    EXPECT_GT(yTurned.Width(), 0);
    EXPECT_LE(yTurned.Width(), flat.Width() / 2);
}

TEST(C_UIDraw, AQuadWithoutATransformDrawsNothing)
{
    UiScreen screen(160, 90);
    ASSERT_TRUE(screen.Open());
    const int o = screen.objects.CreateObject("Loose", "", "", "", "");
    screen.objects.AddComponent(o, CT_UI, Json::Value(), Json::Value());
    C_UI* ui = screen.objects.GetComponentOf<C_UI>(o);
    ui->LoadResources();
    ui->textureIndex = -1;
    EXPECT_EQ(screen.Draw(*ui).pixels, 0);
}

TEST(C_UIDraw, TheScreenQuadCoversTheRenderTargetWhateverItsTransform)
{
    UiScreen screen(200, 100);
    ASSERT_TRUE(screen.Open());
    // A render size below the window's, as a lower quality gives.
    screen.gl.window.renderWidth = 150;
    screen.gl.window.renderHeight = 76;
    C_UI* ui = screen.Quad(2, Vec3(-300, 40, 0.5f), Vec3(10, 20, 1), Vec3(30, 0, 0));
    screen.BeginFrame();
    glViewport(0, 0, 150, 76);
    ShaderProgram& alpha = screen.renderer.Program(ShaderSlot::Alpha);
    alpha.SetVec3("color", Vec3(1, 1, 1));
    alpha.SetFloat("alpha", 1.0f);
    alpha.SetInt("noTexture", 1);
    alpha.SetInt("noCorrection", 1);
    ui->DrawScreenQuad(alpha);
    const InkBox box = FindInk(ReadFrame(200, 100), 200, 100);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 149);
    EXPECT_EQ(box.top, 100 - 76); // The viewport's rows are the bottom ones
    EXPECT_EQ(box.bottom, 99);
    EXPECT_EQ(box.pixels, 150 * 76);
}

TEST(C_UIDraw, AnEmptyTextureNameShowsTheGlTextureOfItsId)
{
    UiScreen screen(160, 90);
    ASSERT_TRUE(screen.Open());
    // Left half red, right half green.
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const int o = screen.objects.CreateObject("Picture", "", "", "", "");
    screen.objects.AddComponent(o, CT_Transform, Json::Value(), Json::Value());
    Json::Value settings;
    settings["noCorrection"] = true;
    screen.objects.AddComponent(o, CT_UI, settings, Json::Value());
    screen.objects.GetComponentOf<C_Transform>(o)->scale = Vec3(1280, 720, 1);
    C_UI* ui = screen.objects.GetComponentOf<C_UI>(o);
    ui->textureId = texture;
    ui->Load();
    screen.renderer.FinishLoading();
    ui->PostInitialize();
    ASSERT_GE(ui->textureIndex, 0);

    screen.Draw(*ui);
    const std::vector<unsigned char> frame = ReadFrame(160, 90);
    const unsigned char* left = &frame[(45 * 160 + 20) * 4];
    const unsigned char* right = &frame[(45 * 160 + 140) * 4];
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[1], 50);
    EXPECT_LT(right[0], 50);
    EXPECT_GT(right[1], 200);
    glDeleteTextures(1, &texture);
}
