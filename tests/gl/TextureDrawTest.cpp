// Textures on a real GL context (Xvfb, Mesa's software renderer): an RGB image whose rows are
// not a multiple of 4 bytes uploads unsheared, grey and grey-alpha images sample as grey,
// the cell uniforms of a sprite sheet read back from a linked program (frames wrap; an
// unknown or empty animation shows the whole texture), the samplers set per slot, and
// Release keeps a render target's GL texture alive.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestProgram.h"
#include "GlWindow.h"
#include "graphics/Texture.h"

namespace
{
// Fixture with a context and a linked test program whose uniforms the tests read back after a
// bind. The textures are built in memory, so no image file is read.
class TextureDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        // Entry points can be looked up only once a context is current, and the program needs them
        // in turn. That is why it is held by pointer and made here, not with the fixture.
        ASSERT_TRUE(LoadGlEntryPoints());
        program = std::make_unique<GlTestProgram>();
    }

    // Destroys the program while the window is still open. After a failed SetUp the pointer is
    // null and reset does nothing.
    void TearDown() override { program.reset(); }

    // Texture of those pixels (bottom row first) as Load leaves it.
    static Texture Decoded(int width, int height, int channels, std::vector<unsigned char> pixels)
    {
        // The caller passes width * height * channels bytes, with no padding between rows.
        Texture texture("Image.png");
        texture.width = width;
        texture.height = height;
        texture.channels = channels;
        texture.pixels = std::move(pixels);
        return texture;
    }

    // The 8-frame sheet of 256 x 128 pixels in cells of 64 x 64.
    static Texture Sheet()
    {
        Texture texture = Decoded(256, 128, 4, std::vector<unsigned char>(256 * 128 * 4, 255));
        // The cell size is a fraction of the sheet, 64/256 and 64/128, while the corners passed
        // below are in pixels. The area holds 4 x 2 cells, enough for the 8 frames.
        texture.frameSize = {0.25f, 0.5f};
        const float topleft[2] = {0, 0}, btmright[2] = {256, 128};
        texture.BuildAnimationFrames("run", topleft, btmright, 8);
        return texture;
    }

    GlWindow gl{64, 64};
    std::unique_ptr<GlTestProgram> program;
};
} // namespace

TEST_F(TextureDrawTest, RgbRowsNotAMultipleOfFourBytesUploadUnsheared)
{
    // With GL's default alignment of 4 each row would be taken as 16 bytes, shifting every later
    // row by one more byte and reading past the 45 bytes given.
    constexpr int WIDTH = 5, HEIGHT = 3; // Rows of 15 bytes
    std::vector<unsigned char> pixels(WIDTH * HEIGHT * 3);
    // Multiplying by 7 gives a different byte for each of the 45 positions even after wrapping at
    // 256, so any shift shows in the comparison.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 + 1);
    Texture texture = Decoded(WIDTH, HEIGHT, 3, pixels);
    texture.Upload();
    EXPECT_TRUE(texture.uploaded);
    // The pixels in memory are dropped once GL has its copy.
    EXPECT_TRUE(texture.pixels.empty());
    ASSERT_NE(texture.glTexture, 0u);

    std::vector<unsigned char> back(pixels.size(), 0);
    glBindTexture(GL_TEXTURE_2D, texture.glTexture);
    // Reads rows back tightly packed; at an alignment of 4 GL would write 47 bytes into this
    // 45-byte vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, pixels);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4); // Left as it was for other uploads
    GLint smallest = 0;
    // Level sizes halve and round down: 5 x 3, then 2 x 1, then 1 x 1 at level 2.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &smallest);
    EXPECT_EQ(smallest, 1); // Mipmaps down to 1 x 1
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    texture.Release();
}

TEST_F(TextureDrawTest, GreyAndGreyAlphaImagesSampleAsGrey)
{
    struct Case
    {
        int channels;
        std::vector<unsigned char> texel;
        unsigned char expected[4]; // colour * rgb * a, a
    };
    // One channel spreads to all three colours with full alpha. With two, the second is alpha: 200
    // * 128 / 255 is about 100.
    const Case cases[] = {
        {1, {200}, {200, 200, 200, 255}},
        {2, {200, 128}, {100, 100, 100, 128}},
    };
    for (const Case& test : cases)
    {
        GlTarget target(4, 4);
        std::vector<unsigned char> pixels;
        // All nine texels are equal, so filtering cannot change the sampled value. Rows of 3 or 6
        // bytes also depend on the unpack alignment.
        for (int i = 0; i < 9; ++i) pixels.insert(pixels.end(), test.texel.begin(), test.texel.end()); // 3 x 3
        Texture texture = Decoded(3, 3, test.channels, pixels);
        texture.Upload();
        // glUniform acts on the program in use, and the test selects none, so it relies on the
        // fixture's program being current. White at alpha 1 leaves the result to the texel alone.
        glUniform3f(program->GetUniformLocation("color"), 1, 1, 1);
        glUniform1f(program->GetUniformLocation("alpha"), 1);
        glUniform1i(program->GetUniformLocation("noTexture"), 0);
        glUniform1i(program->GetUniformLocation("noCorrection"), 1);
        const float fill[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // The quad over the viewport
        glUniformMatrix4fv(program->GetUniformLocation("modelViewProjMat"), 1, GL_FALSE, fill);
        texture.Bind(*program, TEXTURE_DIFFUSE, "", 0);
        program->DrawQuad();
        const std::vector<unsigned char> pixel = target.Pixels();
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], test.expected[c], 2) << test.channels << " channel " << c;
        texture.Release();
    }
}

TEST_F(TextureDrawTest, BindSetsTheCellOfTheFrameAndWraps)
{
    Texture texture = Sheet();
    texture.Upload();
    struct Case
    {
        const char* animation;
        uint32_t frame;
        float pos[2], size[2];
    };
    // Positions count from the bottom of the texture, so frames 0-3 in the top row have y 0.5 and
    // frames 4-7 have y 0. Past the end the frame is taken modulo 8: 10 gives 2, and 0xFFFFFFFF
    // gives 7.
    const Case cases[] = {
        {"run", 0, {0, 0.5f}, {0.25f, 0.5f}},
        {"run", 3, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {"run", 4, {0, 0}, {0.25f, 0.5f}},
        {"run", 7, {0.75f, 0}, {0.25f, 0.5f}},
        {"run", 10, {0.5f, 0.5f}, {0.25f, 0.5f}},
        {"run", 0xFFFFFFFFu, {0.75f, 0}, {0.25f, 0.5f}},
        {"walk", 3, {0, 0}, {1, 1}},
        {"", 3, {0, 0}, {1, 1}},
    };
    for (const Case& test : cases)
    {
        texture.Bind(*program, TEXTURE_DIFFUSE, test.animation, test.frame);
        // Exact comparison works because quarters and halves have exact float values.
        EXPECT_EQ(program->Floats("framePos", 2), std::vector<float>(test.pos, test.pos + 2))
            << test.animation << " " << test.frame;
        EXPECT_EQ(program->Floats("frameSize", 2), std::vector<float>(test.size, test.size + 2))
            << test.animation << " " << test.frame;
    }

    // A texture without a sheet, and an animation of no frames, show the whole texture.
    Texture plain = Decoded(2, 2, 4, std::vector<unsigned char>(16, 255));
    const float topleft[2] = {0, 0}, btmright[2] = {2, 2};
    plain.frameSize = {0.5f, 0.5f};
    // With zero frames there is nothing to wrap by, so frame 5 must fall back to the whole texture
    // despite the cell size set above.
    plain.BuildAnimationFrames("none", topleft, btmright, 0);
    plain.Upload();
    for (const char* animation : {"run", "none"})
    {
        plain.Bind(*program, TEXTURE_DIFFUSE, animation, 5);
        EXPECT_EQ(program->Floats("framePos", 2), std::vector<float>({0, 0})) << animation;
        EXPECT_EQ(program->Floats("frameSize", 2), std::vector<float>({1, 1})) << animation;
    }
    texture.Release();
    plain.Release();
}

TEST_F(TextureDrawTest, BindFrameSetsTheSlotsSamplerAndBindsItsUnit)
{
    Texture texture = Decoded(2, 2, 4, std::vector<unsigned char>(16, 255));
    texture.Upload();
    // BindFrame takes the cell directly, with no animation lookup.
    texture.BindFrame(*program, TEXTURE_NORMAL, {0.5f, 0.25f}, {0.5f, 0.75f});
    EXPECT_EQ(program->Int("normalTexture"), 3);
    EXPECT_EQ(program->Floats("framePos", 2), std::vector<float>({0.5f, 0.25f}));
    EXPECT_EQ(program->Floats("frameSize", 2), std::vector<float>({0.5f, 0.75f}));
    GLint bound = 0;
    // The 2D binding is reported for the active unit only, so unit 3 is selected before the query.
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture.glTexture);

    // Slot 5 has no sampler: only the cell is set.
    glUniform1i(program->GetUniformLocation("diffuseTexture"), 7);
    glUniform1i(program->GetUniformLocation("normalTexture"), 7);
    texture.BindFrame(*program, 5, {0.125f, 0}, {1, 1});
    EXPECT_EQ(program->Int("diffuseTexture"), 7);
    EXPECT_EQ(program->Int("normalTexture"), 7);
    EXPECT_EQ(program->Floats("framePos", 2), std::vector<float>({0.125f, 0}));
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture.glTexture);
    // Unit 0 is made active again for code that binds without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    texture.Release();
}

TEST_F(TextureDrawTest, AnEmptyTextureUploadsWithoutAnImage)
{
    Texture texture("Missing.png");
    texture.Upload();
    EXPECT_TRUE(texture.uploaded);
    // glIsTexture is true only for a name that has been bound, so this shows that Upload did more
    // than reserve one.
    EXPECT_TRUE(glIsTexture(texture.glTexture));
    const GLuint first = texture.glTexture;
    texture.Upload(); // Once only
    EXPECT_EQ(texture.glTexture, first);
    texture.Bind(*program, TEXTURE_DIFFUSE, "run", 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    texture.Release();
}

TEST_F(TextureDrawTest, ReleaseLeavesARenderTargetsTextureToItsOwner)
{
    GLuint owned = 0;
    glGenTextures(1, &owned);
    // A generated name becomes a texture at its first bind; without this the check after Release
    // would fail regardless.
    glBindTexture(GL_TEXTURE_2D, owned);
    Texture target = Texture::RenderTarget(owned);
    target.Release();
    EXPECT_TRUE(glIsTexture(owned));
    glDeleteTextures(1, &owned);

    // The counterpart: a texture that Upload created itself is deleted by Release.
    Texture file = Decoded(2, 2, 4, std::vector<unsigned char>(16, 255));
    file.Upload();
    // The name is copied first, so the check does not depend on what Release leaves in the field.
    const GLuint uploaded = file.glTexture;
    file.Release();
    EXPECT_FALSE(glIsTexture(uploaded));
}
