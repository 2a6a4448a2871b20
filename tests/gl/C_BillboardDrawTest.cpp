// Billboards through the real frame, from the shipped prefabs: a flared point light dims while
// an invisible collider's sphere lies between it and "Character", and the distortion
// billboard displaces the edge of a cube behind it against a frame without it, leaving the
// rest of the picture alone, and nothing once it is gone. A white texture's sprite, drawn by
// the program that takes only its colour to linear light, shows what the general program
// shows, and a sprite drawn without its mipmaps, because it shows its texture magnified,
// what it shows with them.
#include <vector>

#include "EffectFrame.h"
#include "core/GameObject.h"
#include "graphics/BlendedDraw.h"
#include "graphics/C_Billboard.h"
#include "graphics/Texture.h"

namespace
{
constexpr int RIPPLE_X = 74; // Window column of the ripple's centre

class C_BillboardDrawTest : public EffectFrame
{
protected:
    // Every pixel of the frame just swapped, rows from the bottom.
    static std::vector<Pixel> Picture()
    {
        std::vector<Pixel> pixels;
        for (int y = 0; y < HEIGHT; ++y)
        {
            for (int x = 0; x < WIDTH; ++x) pixels.push_back(WindowPixel(x, y));
        }
        return pixels;
    }
};
} // namespace

TEST_F(C_BillboardDrawTest, AFlareIsDimmerWhileOccluded)
{
    const int flare = Prefab("Light_PointFlare.json", "Flare");
    const int ship = Make("Character", R"({"Transform": {}})");
    const int blocker = Make("Blocker", R"({"Transform": {}, "Collider": {}})");
    Start();
    Place(flare, Vec3(0, 0, CAMERA_Z - 100.0f));
    Place(ship, Vec3(0, 0, CAMERA_Z));
    Place(blocker, Vec3(200, 0, CAMERA_Z - 50.0f)).scale = Vec3(10, 10, 10);
    const C_Billboard& sprite = *om->GetComponentOf<C_Billboard>(flare);
    const int cx = WIDTH / 2, cy = HEIGHT / 2;

    Frames(40);
    const Pixel clear = WindowPixel(cx, cy);
    EXPECT_GT(sprite.alpha, 0.9f);
    EXPECT_GT(Brightness(clear), 300);

    Place(blocker, Vec3(0, 0, CAMERA_Z - 50.0f));
    Frames(20);
    const Pixel occluded = WindowPixel(cx, cy);
    EXPECT_LT(sprite.alpha, 0.3f);
    EXPECT_LT(Brightness(occluded), Brightness(clear) - 150);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(C_BillboardDrawTest, TheDistortionRegionIsDisplacedAgainstAFrameWithoutIt)
{
    // A red cube whose right face lies on the view's centre line, the ripple in front of it
    // and a little to the right, so that its rings push across the edge.
    const int wall = Make("Wall", R"({"Transform": {}, "Mesh": {"mesh": "cube.obj", "noLighting": true,
        "diffuse": [1, 0, 0]}})");
    const int ripple = Prefab("Billboard_Distortion.json", "Ripple");
    Start();
    Place(wall, Vec3(-30, 0, CAMERA_Z - 100.0f)).scale = Vec3(60, 60, 60);
    Place(ripple, Vec3(8, 0, CAMERA_Z - 50.0f));
    om->GetObject(ripple)->active = false;
    Frames(3);
    const std::vector<Pixel> without = Picture();
    om->GetObject(ripple)->active = true;
    Frames(1);
    const std::vector<Pixel> with = Picture();
    // Gone again, it leaves its offsets in the target, but nothing reads them.
    om->GetObject(ripple)->active = false;
    Frames(1);
    const std::vector<Pixel> after = Picture();
    int changedAfter = 0;
    for (size_t i = 0; i < after.size(); ++i) changedAfter += Difference(after[i], without[i]) > 10;
    EXPECT_EQ(changedAfter, 0);

    // The ripple covers about 50 pixels square, its centre 10 pixels right of the cube's edge.
    int displacedInside = 0, changedOutside = 0;
    for (int y = 0; y < HEIGHT; ++y)
    {
        for (int x = 0; x < WIDTH; ++x)
        {
            const size_t i = static_cast<size_t>(y) * WIDTH + x;
            const bool inside = std::abs(x - RIPPLE_X) < 27 && std::abs(y - HEIGHT / 2) < 27;
            const int difference = Difference(with[i], without[i]);
            if (inside && difference > 100) ++displacedInside;
            if (!inside && difference > 10) ++changedOutside;
        }
    }
    EXPECT_GE(displacedInside, 10);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(C_BillboardDrawTest, AWhiteTexturesSpriteShowsWhatTheGeneralProgramShows)
{
    const int sprite = Make("Sprite", R"({"Transform": {}, "Billboard": {"texture": "fx_particle.png",
        "color": [0.6, 0.3, 0.9]}})");
    Start();
    Place(sprite, Vec3(0, 0, CAMERA_Z - 100.0f)).scale = Vec3(30, 30, 30);
    Texture& texture =
        const_cast<Texture&>(*renderer->TextureAt(om->GetComponentOf<C_Billboard>(sprite)->textureHandle));
    ASSERT_TRUE(texture.whiteTexels);
    const auto row = [] {
        std::vector<Pixel> pixels;
        for (int x = 0; x < WIDTH; ++x) pixels.push_back(WindowPixel(x, HEIGHT / 2));
        return pixels;
    };

    Frames(2);
    const std::vector<Pixel> white = row();
    texture.whiteTexels = false;
    Frames(1);
    const std::vector<Pixel> general = row();

    EXPECT_GT(Brightness(white[WIDTH / 2]), 150);
    for (int x = 0; x < WIDTH; ++x) EXPECT_LE(Difference(white[x], general[x]), 3) << "column " << x;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(C_BillboardDrawTest, AMagnifiedSpriteShowsWhatItShowsWithItsMipmaps)
{
    const int sprite = Make("Sprite", R"({"Transform": {}, "Billboard": {"texture": "fx_particle.png",
        "color": [0.9, 0.6, 0.3]}})");
    Start();
    const Vec3 at(0, 0, CAMERA_Z - 100.0f);
    Place(sprite, at).scale = Vec3(300, 300, 300);
    Texture& texture =
        const_cast<Texture&>(*renderer->TextureAt(om->GetComponentOf<C_Billboard>(sprite)->textureHandle));
    ASSERT_TRUE(texture.mipmapped);

    Frames(2);
    const float size[2] = {300.0f, 300.0f};
    ASSERT_TRUE(SpriteMagnified(renderer->spriteScreen, at, size, false, static_cast<float>(texture.width)));
    const std::vector<Pixel> magnified = Picture();
    // The passes leave the unit as they found it, for whatever samples it next.
    glActiveTexture(GL_TEXTURE0);
    GLint sampler = -1;
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    EXPECT_EQ(sampler, 0);
    // Without mipmaps to skip, the draw samples through the texture's own filters.
    texture.mipmapped = false;
    Frames(1);
    const std::vector<Pixel> general = Picture();

    // The soft edge crosses the frame, so the comparison covers the texture's falloff.
    const size_t centre = static_cast<size_t>(HEIGHT / 2) * WIDTH + WIDTH / 2;
    EXPECT_GT(Brightness(magnified[centre]), Brightness(magnified[centre - WIDTH / 2]) + 30);
    int different = 0;
    for (size_t i = 0; i < general.size(); ++i) different += Difference(magnified[i], general[i]) > 0;
    EXPECT_EQ(different, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
