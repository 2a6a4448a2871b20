// The deferred frame on a real context (Xvfb, Mesa's software renderer), at a small render
// size with the real shaders and built-in objects: unlit meshes reach the window through
// every pass, a draw-last mesh covers nearer geometry, more lights than the arrays hold still
// draw, a mesh with a diffuse texture alone shows through its own program what the general
// one shows, the post-process holds the code of the switched-on effects only and folds its
// two powers into one without changing the picture, bloom ends in bloom 0 and sums as eight
// nine-tap passes, a refused format still gives a picture, and after Resize the picture at
// the new render size fills the window.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
constexpr int WIDTH = 96;
constexpr int HEIGHT = 54;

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

// The frame's middle row, left to right.
std::vector<Pixel> MiddleRow()
{
    std::vector<Pixel> pixels;
    for (int x = 0; x < WIDTH; ++x) pixels.push_back(WindowPixel(x, HEIGHT / 2));
    return pixels;
}

class RendererFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        levels.attributes.noFog = true;
        InstallComponentPools(objects);
    }
    void TearDown() override
    {
        renderer.ReleaseGraphics();
        Console::SetSink({});
    }

    void Start()
    {
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
        renderer.CreateDefaultObjects();
    }

    // An unlit cube of one colour in front of the editor camera (at z -300, looking down -z).
    // Material keys beyond those are taken from textures.
    int AddCube(const Vec3& colour, float distance, float size, bool drawLast, const Vec3& glow = Vec3(),
                const Json::Value& textures = Json::Value())
    {
        const int object = objects.CreateObject("Cube", "", "", "", "");
        Json::Value transform;
        for (int i = 0; i < 3; ++i)
        {
            transform["position"].append(i == 2 ? -300.0f - distance : 0.0f);
            transform["scale"].append(size);
        }
        Json::Value mesh;
        mesh["mesh"] = "cube.obj";
        mesh["noLighting"] = true;
        mesh["drawLast"] = drawLast;
        for (int i = 0; i < 3; ++i)
        {
            mesh["diffuse"].append(colour[i]);
            mesh["emissive"].append(glow[i]);
        }
        for (const std::string& key : textures.getMemberNames()) mesh[key] = textures[key];
        objects.AddComponent(object, CT_Transform, transform, transform);
        objects.AddComponent(object, CT_Mesh, mesh, mesh);
        return object;
    }

    int FarCubeShownBesideNearOne(bool nearUnlit);

    // A red point light without highlights just in front of the camera.
    void AddRedLamp()
    {
        const int lamp = objects.CreateObject("Lamp", "", "", "", "");
        Json::Value at;
        for (float v : {0.0f, 0.0f, -305.0f}) at["position"].append(v);
        Json::Value red;
        for (float v : {1.0f, 0.0f, 0.0f}) red["diffuse"].append(v);
        for (int i = 0; i < 3; ++i) red["specular"].append(0.0f);
        objects.AddComponent(lamp, CT_Transform, at, at);
        objects.AddComponent(lamp, CT_LightPoint, red, red);
    }

    void AddEmpty(int type, int count)
    {
        for (int i = 0; i < count; ++i)
            objects.AddComponent(objects.CreateObject("Light", "", "", "", ""), type, Json::Value(), Json::Value());
    }

    // Loads and starts everything, then draws a frame.
    void Frame()
    {
        objects.LoadAll();
        renderer.FinishLoading();
        objects.InitializeAll();
        for (int pass = 0; pass < 2; ++pass)
        {
            // Twice, so last frame's matrices equal this frame's and nothing moves.
            for (int i = 0; i < objects.ObjectCount(); ++i)
            {
                if (C_Transform* t = objects.GetComponentOf<C_Transform>(i)) t->UpdateMatrix();
            }
            renderer.GetMainCamera()->Update(1.0f / 60.0f);
        }
        renderer.ClearUiList();
        renderer.RenderFrame(1.0f / 60.0f);
    }

    GlWindow gl{WIDTH, HEIGHT};
    std::vector<std::string> lines;
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};

bool Reddish(const Pixel& p) { return p.r > 150 && p.g < 90 && p.b < 90; }
bool LitRed(const Pixel& p) { return p.r > 100 && p.g < 60 && p.b < 60; }
bool Greenish(const Pixel& p) { return p.g > 150 && p.r < 90 && p.b < 90; }
} // namespace

TEST_F(RendererFrame, UnlitMeshReachesTheWindowThroughEveryPass)
{
    Start();
    AddCube(Vec3(1, 0, 0), 20.0f, 4.0f, false);
    Frame();
    EXPECT_TRUE(Reddish(WindowPixel(WIDTH / 2, HEIGHT / 2)));
    // Outside the cube: the post-process's output black of the cleared targets.
    const Pixel corner = WindowPixel(1, 1);
    EXPECT_LT(corner.r, 60);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererFrame, PictureStaysInPlaceWithoutDistortingDraws)
{
    Start();
    AddCube(Vec3(1, 0, 0), 20.0f, 4.0f, false);
    Frame();
    // A cube straight ahead covers as much of the middle row left of the centre as right of
    // it, and of the middle column above as below: nothing shifts the picture.
    int left = 0, right = 0, below = 0, above = 0;
    for (int x = 0; x < WIDTH; ++x) (x < WIDTH / 2 ? left : right) += Reddish(WindowPixel(x, HEIGHT / 2));
    for (int y = 0; y < HEIGHT; ++y) (y < HEIGHT / 2 ? below : above) += Reddish(WindowPixel(WIDTH / 2, y));
    EXPECT_GT(left, 2);
    EXPECT_NEAR(left, right, 1);
    EXPECT_NEAR(below, above, 1);
}

TEST_F(RendererFrame, MeshWhoseTextureIsMissingShowsItsColour)
{
    Start();
    const int cube = AddCube(Vec3(1, 0, 0), 20.0f, 4.0f, false);
    objects.GetComponentOf<C_Mesh>(cube)->config["diffuseTexture"] = "nowhere.png";
    Frame();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Texture not found"), lines.end());
    EXPECT_TRUE(Reddish(WindowPixel(WIDTH / 2, HEIGHT / 2)));
}

TEST_F(RendererFrame, DrawLastMeshCoversNearerGeometry)
{
    Start();
    AddCube(Vec3(0, 1, 0), 10.0f, 2.0f, false);
    AddCube(Vec3(1, 0, 0), 40.0f, 4.0f, true);
    Frame();
    ASSERT_EQ(renderer.drawLastObjects.size(), 1u);
    EXPECT_TRUE(Reddish(WindowPixel(WIDTH / 2, HEIGHT / 2)));
}

TEST_F(RendererFrame, NearerMeshHidesFartherWithoutDrawLast)
{
    Start();
    AddCube(Vec3(0, 1, 0), 10.0f, 2.0f, false);
    AddCube(Vec3(1, 0, 0), 40.0f, 4.0f, false);
    Frame();
    EXPECT_TRUE(Greenish(WindowPixel(WIDTH / 2, HEIGHT / 2)));
}

TEST_F(RendererFrame, MoreLightsThanTheArraysHoldStillDraw)
{
    Start();
    AddCube(Vec3(1, 0, 0), 20.0f, 4.0f, false);
    AddEmpty(CT_LightPoint, 40);
    AddEmpty(CT_LightSpot, 20);
    AddEmpty(CT_LightDirectional, 6);
    Frame();
    // The frame lit with every entry of the arrays filled, and no more.
    ShaderProgram& lighting = renderer.Program(ShaderSlot::Lighting);
    for (const char* last :
         {"PointLights[31].base.active", "SpotLights[15].base.active", "DirectionalLights[3].base.active"})
    {
        GLint active = -1;
        ASSERT_GE(lighting.GetUniformLocation(last), 0) << last;
        glGetUniformiv(lighting.programId, lighting.GetUniformLocation(last), &active);
        EXPECT_EQ(active, 1) << last;
    }
    EXPECT_TRUE(Reddish(WindowPixel(WIDTH / 2, HEIGHT / 2)));
}

// Forty lights whose objects are off, then one red lamp in front of a lit white cube: the
// lamp lights it though its pool index is past the arrays' 32 entries. Five lights on draw
// through the program for six, the sixth entry off.
TEST_F(RendererFrame, ActiveLightAfterManyInactiveOnesLights)
{
    Start();
    const int cube = AddCube(Vec3(1, 1, 1), 20.0f, 4.0f, false);
    objects.GetComponentOf<C_Mesh>(cube)->config["noLighting"] = false;
    AddEmpty(CT_LightPoint, 40);
    for (int i = 0; i < objects.ObjectCount(); ++i)
    {
        if (objects.GetComponentOf<C_LightPoint>(i)) objects.GetObject(i)->active = false;
    }
    AddRedLamp();
    Frame();
    // The frame lit with one point light, the lamp, in the first entry.
    ShaderProgram& lighting = renderer.Program(ShaderSlot::Lighting);
    float diffuse[3] = {-1.0f, -1.0f, -1.0f};
    ASSERT_GE(lighting.GetUniformLocation("PointLights[0].base.diffuse"), 0);
    glGetUniformfv(lighting.programId, lighting.GetUniformLocation("PointLights[0].base.diffuse"), diffuse);
    EXPECT_EQ(diffuse[0], 1.0f);
    EXPECT_EQ(diffuse[1], 0.0f);
    EXPECT_EQ(lighting.GetUniformLocation("PointLights[1].base.diffuse"), -1);
    const Pixel lit = WindowPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(lit.r, 100);
    EXPECT_LT(lit.g, 60);
    // With four of the others on, five lights draw through the program built for six, whose
    // last entry is off.
    int lamps = 1;
    for (int i = 0; i < objects.ObjectCount() && lamps < 5; ++i)
    {
        if (objects.GetComponentOf<C_LightPoint>(i) && !objects.GetObject(i)->active)
        {
            objects.GetObject(i)->active = true;
            ++lamps;
        }
    }
    renderer.RenderFrame(1.0f / 60.0f);
    ShaderProgram& six = renderer.Program(ShaderSlot::Lighting);
    GLint active = -1;
    ASSERT_GE(six.GetUniformLocation("PointLights[5].base.active"), 0);
    glGetUniformiv(six.programId, six.GetUniformLocation("PointLights[5].base.active"), &active);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(six.GetUniformLocation("PointLights[6].base.active"), -1);
}

// A small cube in front of a big one under a red lamp, one lit (white) and the other unlit
// (green): whichever shows at a pixel is shaded its own way, also where the nearer cube hides
// the farther one. Counts the pixels of the centre row that show the far cube.
int RendererFrame::FarCubeShownBesideNearOne(bool nearUnlit)
{
    Start();
    const int nearCube = AddCube(nearUnlit ? Vec3(0, 1, 0) : Vec3(1, 1, 1), 10.0f, 1.0f, false);
    const int farCube = AddCube(nearUnlit ? Vec3(1, 1, 1) : Vec3(0, 1, 0), 20.0f, 6.0f, false);
    objects.GetComponentOf<C_Mesh>(nearUnlit ? farCube : nearCube)->config["noLighting"] = false;
    AddRedLamp();
    Frame();
    const Pixel centre = WindowPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(nearUnlit ? Greenish(centre) : LitRed(centre));
    int shown = 0;
    for (int x = 0; x < WIDTH; ++x)
    {
        const Pixel p = WindowPixel(x, HEIGHT / 2);
        shown += nearUnlit ? LitRed(p) : Greenish(p);
    }
    return shown;
}

TEST_F(RendererFrame, UnlitMeshBeforeALitOneKeepsItsAlbedo) { EXPECT_GT(FarCubeShownBesideNearOne(true), 4); }

TEST_F(RendererFrame, LitMeshBeforeAnUnlitOneTakesTheLamp) { EXPECT_GT(FarCubeShownBesideNearOne(false), 4); }

TEST_F(RendererFrame, PostProcessHoldsOnlyTheEffectsSwitchedOn)
{
    Start();
    AddCube(Vec3(1, 0, 0), 20.0f, 4.0f, false);
    Frame();
    ShaderProgram& post = renderer.Program(ShaderSlot::PostProcess);
    EXPECT_NE(post.GetUniformLocation("texMotion"), -1);
    EXPECT_NE(post.GetUniformLocation("texLensstar"), -1);
    renderer.motionBlur = false;
    renderer.lensFlare = false;
    renderer.RenderFrame(1.0f / 60.0f);
    EXPECT_EQ(post.GetUniformLocation("texMotion"), -1);
    EXPECT_EQ(post.GetUniformLocation("texLensstar"), -1);
    EXPECT_NE(post.GetUniformLocation("texBloom"), -1);
    EXPECT_TRUE(Reddish(WindowPixel(WIDTH / 2, HEIGHT / 2)));
}

TEST_F(RendererFrame, TheLevelsFoldedIntoOnePowerShowWhatTheFlashProgramShows)
{
    Start();
    AddCube(Vec3(0.55f, 0.3f, 0.85f), 20.0f, 6.0f, false);
    Frame();
    const std::vector<Pixel> folded = MiddleRow();
    // A black lifted by a hair takes the flash's program, whose powers stay apart.
    renderer.outBlackTarget = 1e-4f;
    renderer.RenderFrame(1.0f / 60.0f);
    const std::vector<Pixel> apart = MiddleRow();

    const Pixel centre = folded[WIDTH / 2];
    EXPECT_TRUE(centre.r > 40 && centre.g > 5 && centre.b > centre.r) << centre.r << " " << centre.g << " " << centre.b;
    for (int x = 0; x < WIDTH; ++x)
    {
        EXPECT_LE(std::abs(folded[x].r - apart[x].r), 1) << "column " << x;
        EXPECT_LE(std::abs(folded[x].g - apart[x].g), 1) << "column " << x;
        EXPECT_LE(std::abs(folded[x].b - apart[x].b), 1) << "column " << x;
    }
}

TEST_F(RendererFrame, ADiffuseOnlyMeshShowsWhatTheGeneralProgramShows)
{
    Start();
    Json::Value textures;
    textures["diffuseTexture"] = "SpaceStation.jpg";
    const int diffuseOnly = AddCube(Vec3(1, 1, 1), 20.0f, 6.0f, false, Vec3(), textures);
    // A normal map changes nothing on an unlit mesh, but takes the general program.
    textures["normalTexture"] = "Sky_Rift.jpg";
    const int general = AddCube(Vec3(1, 1, 1), 20.0f, 6.0f, false, Vec3(), textures);
    objects.GetObject(general)->active = false;
    Frame();
    ASSERT_TRUE(objects.GetComponentOf<C_Mesh>(diffuseOnly)->DiffuseOnly());
    ASSERT_FALSE(objects.GetComponentOf<C_Mesh>(general)->DiffuseOnly());
    const std::vector<Pixel> alone = MiddleRow();
    objects.GetObject(diffuseOnly)->active = false;
    objects.GetObject(general)->active = true;
    renderer.RenderFrame(1.0f / 60.0f);
    const std::vector<Pixel> throughGeneral = MiddleRow();

    EXPECT_GT(alone[WIDTH / 2].r + alone[WIDTH / 2].g + alone[WIDTH / 2].b, 60);
    for (int x = 0; x < WIDTH; ++x)
    {
        EXPECT_EQ(alone[x].r, throughGeneral[x].r) << "column " << x;
        EXPECT_EQ(alone[x].g, throughGeneral[x].g) << "column " << x;
        EXPECT_EQ(alone[x].b, throughGeneral[x].b) << "column " << x;
    }
}

TEST_F(RendererFrame, BloomEndsInBloomZero)
{
    Start();
    AddCube(Vec3(0, 0, 0), 20.0f, 12.0f, false, Vec3(1, 1, 1));
    Frame();
    const GLuint bloom0 = renderer.gbuffer.Texture(GBUFFER_BLOOM0);
    std::vector<float> texels((WIDTH / 4) * (HEIGHT / 4) * 3, -1.0f);
    glBindTexture(GL_TEXTURE_2D, bloom0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const size_t centre = ((HEIGHT / 8) * (WIDTH / 4) + WIDTH / 8) * 3;
    EXPECT_GT(texels[centre], 0.3f);
    EXPECT_NEAR(texels[0], 0.0f, 0.05f);
}

TEST_F(RendererFrame, RefusedFormatStillGivesAPicture)
{
    renderer.gbuffer.refuseFormat = [](GBufferTarget t) { return t == GBUFFER_VIEW_DEPTH; };
    Start();
    EXPECT_EQ(renderer.gbuffer.InternalFormat(GBUFFER_VIEW_DEPTH), GL_RGBA32F);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "GBuffer : view depth target cannot be rendered to, using GL_RGBA32F"),
        lines.end());
    AddCube(Vec3(1, 0, 0), 20.0f, 4.0f, false);
    Frame();
    EXPECT_TRUE(Reddish(WindowPixel(WIDTH / 2, HEIGHT / 2)));
}

TEST_F(RendererFrame, PictureFillsTheWindowAfterResize)
{
    Start();
    AddCube(Vec3(1, 0, 0), 20.0f, 4.0f, false);
    gl.window.renderWidth = WIDTH / 2;
    gl.window.renderHeight = HEIGHT / 2;
    renderer.Resize();
    EXPECT_EQ(renderer.gbuffer.width, WIDTH / 2);
    Frame();
    // Half the render size, stretched over the whole window.
    EXPECT_TRUE(Reddish(WindowPixel(WIDTH / 2, HEIGHT / 2)));

    // A zero-size (minimised) window keeps the targets.
    gl.window.renderWidth = 0;
    renderer.Resize();
    EXPECT_EQ(renderer.gbuffer.width, WIDTH / 2);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("GBuffer", 0) == 0; }), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
constexpr float NINE_TAPS[] = {0.227027f, 0.1945946f, 0.1216216f, 0.054054f, 0.016216f};

// One nine-tap pass over a w x h image of one channel along x or y, clamped at the edges.
std::vector<float> BlurOnce(const std::vector<float>& image, int w, int h, bool horizontal)
{
    std::vector<float> out(image.size(), 0.0f);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            float sum = 0.0f;
            for (int k = -4; k <= 4; ++k)
            {
                const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                sum += image[sy * w + sx] * NINE_TAPS[std::abs(k)];
            }
            out[y * w + x] = sum;
        }
    }
    return out;
}
} // namespace

// The bloom drawn in three passes gives what eight alternating nine-tap passes give: the
// first read from the full-size emissive target texel by texel, the other seven over the
// quarter-size targets. Worked here on the processor, for glows away from the edges.
TEST_F(RendererFrame, BloomSumsAsEightNineTapPasses)
{
    constexpr int W = 256, H = 192, w = W / 4, h = H / 4;
    Start();
    objects.LoadAll();
    renderer.FinishLoading();
    GBuffer targets;
    targets.Create(W, H);
    std::vector<float> emissive(W * H, 0.0f);
    for (int y = 92; y < 100; ++y)
    {
        for (int x = 120; x < 124; ++x) emissive[y * W + x] = 1.0f;
    }
    for (int x = 70; x < 190; ++x) emissive[80 * W + x] = 0.5f;
    std::vector<float> rgb(W * H * 3);
    for (int i = 0; i < W * H; ++i) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = emissive[i];
    glBindTexture(GL_TEXTURE_2D, targets.Texture(GBUFFER_EMISSIVE));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGB, GL_FLOAT, rgb.data());
    ShaderProgram& bloom = renderer.Program(ShaderSlot::Bloom);
    glUseProgram(bloom.programId);
    C_UI* screen = objects.GetComponentOf<C_UI>(renderer.screenObject);
    ASSERT_NE(screen, nullptr);
    targets.BlurBloom(bloom, [&] { screen->DrawScreenQuad(bloom); });
    std::vector<float> drawn(w * h * 3, -1.0f);
    glBindTexture(GL_TEXTURE_2D, targets.Texture(GBUFFER_BLOOM0));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, drawn.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    targets.Release();

    // The first pass: each quarter texel's centre falls on fine texel 4x + 2, 4y + 2.
    std::vector<float> expected(w * h, 0.0f);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            for (int k = -4; k <= 4; ++k)
                expected[y * w + x] +=
                    emissive[(4 * y + 2) * W + std::clamp(4 * x + 2 + k, 0, W - 1)] * NINE_TAPS[std::abs(k)];
        }
    }
    for (int pass = 1; pass < 8; ++pass) expected = BlurOnce(expected, w, h, pass % 2 == 0);
    float peak = 0.0f, worst = 0.0f;
    for (int i = 0; i < w * h; ++i)
    {
        peak = std::max(peak, expected[i]);
        worst = std::max(worst, std::abs(drawn[i * 3] - expected[i]));
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(worst, peak * 0.02f) << "largest difference " << worst << " of a peak " << peak;
}
