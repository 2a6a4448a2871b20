// The splash frame on a real window and GL context (Xvfb, Mesa's software renderer): the
// logo decoded, uploaded and drawn on "quad.obj" through the alpha program over black, at
// full and at half alpha; a texture that cannot be read draws nothing.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "GlWindow.h"
#include "app/ComponentRegistry.h"
#include "app/SplashScreen.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
// The centre pixel of the frame just swapped. Under Xvfb the front buffer reads back
// black, but Mesa's software swap copies, so the back buffer still holds the frame.
void CentrePixel(unsigned char rgba[4])
{
    glReadBuffer(GL_BACK);
    glReadPixels(160, 90, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
} // namespace

TEST(SplashScreenDraw, DrawsTheLogoFadedByItsAlpha)
{
    GlWindow gl(320, 180);
    ASSERT_TRUE(gl.Open());
    LevelManager levels;
    levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    ObjectManager objects;
    InstallComponentPools(objects);
    Renderer renderer;
    renderer.InitGraphics();
    ASSERT_TRUE(renderer.IsInitialized());
    ASSERT_NE(renderer.Program(ShaderSlot::Alpha).programId, 0u);
    SplashScreen splash;
    splash.Create();
    C_UI* ui = objects.GetComponentOf<C_UI>(splash.splashObject);
    ASSERT_NE(ui, nullptr);
    ASSERT_GE(ui->textureIndex, 0);

    // The opening logo's centre is its light bar (240, 240, 250).
    ui->alpha = 1.0f;
    splash.Draw();
    unsigned char full[4] = {};
    CentrePixel(full);
    EXPECT_NEAR(full[0], 240, 12);
    EXPECT_NEAR(full[2], 250, 12);

    ui->alpha = 0.5f;
    splash.Draw();
    unsigned char half[4] = {};
    CentrePixel(half);
    EXPECT_NEAR(half[0], full[0] / 2, 3);
    EXPECT_NEAR(half[2], full[2] / 2, 3);

    // A corner of the logo is its dark background, not the bar.
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, full);
    EXPECT_LT(full[0], 40);
    renderer.ReleaseGraphics();
}

TEST(SplashScreenDraw, UnreadableTextureDrawsNothing)
{
    GlWindow gl(320, 180);
    ASSERT_TRUE(gl.Open());
    std::vector<std::string> lines;
    Console::SetSink([&](const std::string& l) { lines.push_back(l); });
    LevelManager levels;
    levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    ObjectManager objects;
    InstallComponentPools(objects);
    Renderer renderer;
    renderer.InitGraphics();
    SplashScreen splash;
    splash.Create();
    C_UI* ui = objects.GetComponentOf<C_UI>(splash.splashObject);
    ASSERT_NE(ui, nullptr);
    ui->texture = "NoSuchLogo.jpg";
    ui->LoadResources();
    ui->alpha = 1.0f;
    EXPECT_EQ(lines, (std::vector<std::string>{"Error | File : " + LevelManager::CurrentAssetRoot() +
                                                   "textures/NoSuchLogo.jpg not found",
                                               "Texture not found"}));
    splash.Draw();
    unsigned char centre[4] = {255, 255, 255, 255};
    CentrePixel(centre);
    EXPECT_LT(centre[0], 10);
    EXPECT_LT(centre[1], 10);
    EXPECT_LT(centre[2], 10);
    renderer.ReleaseGraphics();
    Console::SetSink({});
}
