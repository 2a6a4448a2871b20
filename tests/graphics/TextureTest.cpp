// Textures without GL: decoding keeps the file's channels with the bottom row first, the
// sprite cells of "AnimationList.json" (several rows, a sub-rectangle, spans that are whole
// cells only after rounding), unusable sheets, and files that cannot be read.
#include <gtest/gtest.h>

// The library's own code trips -Wextra; it is not ours to change.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Console.h"
#include "graphics/Texture.h"
#include "level/LevelManager.h"

namespace
{
// Tests how a texture goes from a file name to pixels and sprite cells, with no GL context. The
// fixture builds a temporary asset tree and collects console lines, and the tests write PNGs into
// it and load textures by name. Load takes no arguments, so the asset root and sprite sheets must
// be in the level manager before it is called. The cell tests skip the file: they set up a texture
// by hand and pass it straight to the frame builder. The last two tests need no files at all.
void Append(void* context, void* data, int size)
{
    // The context is the caller's string; appending keeps the output whole however many pieces the
    // writer hands over.
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        // The trailing slash matters, because paths are made by plain concatenation.
        levels.assetRoot = MakeTempFolder("caldrune_texture_") + "/";
        std::filesystem::create_directories(levels.assetRoot + "textures");
    }

    void TearDown() override
    {
        // The sink captured this fixture, so it is replaced before the fixture is destroyed.
        Console::SetSink({});
        std::error_code ignored;
        // The error_code overload does not throw, so a failed clean-up cannot fail a test.
        std::filesystem::remove_all(levels.assetRoot, ignored);
    }

    // A PNG of the given size and channels whose first byte of each row is the row number.
    void WritePng(const std::string& name, int width, int height, int channels)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels, 200);
        // Only the first byte of the row's first pixel is marked: at 5 pixels wide with 2
        // channels, bytes 0, 10 and 20 hold 0, 1 and 2. The mark is one byte, so it is unique only
        // up to 256 rows.
        for (int y = 0; y < height; ++y)
            pixels[static_cast<size_t>(y) * width * channels] = static_cast<unsigned char>(y);
        std::string png;
        stbi_write_png_to_func(Append, &png, width, height, channels, pixels.data(), width * channels);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it.
        std::ofstream(levels.assetRoot + "textures/" + name, std::ios::binary) << png;
    }

    LevelManager levels;
    std::vector<std::string> lines;
};

// A texture of that size with a sheet of cells of that size, as Load leaves it.
Texture Sheet(int width, int height, float cellWidth, float cellHeight)
{
    Texture texture("Sheet.png");
    texture.width = width;
    texture.height = height;
    // Cell sizes are kept as fractions of the texture: 64 x 64 cells on 256 x 128 give 0.25 and
    // 0.5. Zero and negative cells pass through unchanged, which the unusable-sheet cases rely on.
    texture.frameSize = {cellWidth / static_cast<float>(width), cellHeight / static_cast<float>(height)};
    return texture;
}
} // namespace

TEST_F(TextureTest, LoadKeepsTheFilesChannelsBottomRowFirst)
{
    for (const int channels : {1, 2, 3, 4})
    {
        const std::string name = "C" + std::to_string(channels) + ".png";
        WritePng(name, 5, 3, channels);
        Texture texture(name);
        texture.Load();
        EXPECT_EQ(texture.width, 5) << name;
        EXPECT_EQ(texture.height, 3) << name;
        EXPECT_EQ(texture.channels, channels) << name;
        // Rows are tightly packed: 5 pixels of 3 channels take 15 bytes, with no padding to a
        // multiple of 4.
        ASSERT_EQ(texture.pixels.size(), size_t(5 * 3 * channels)) << name;
        EXPECT_EQ(texture.pixels[0], 2) << name; // The file's last row
        EXPECT_FALSE(texture.uploaded);
        EXPECT_EQ(texture.frameSize.x, 0.0f); // No sheet for this name
        EXPECT_TRUE(texture.animationFrames.empty());
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextureTest, SpriteCellsRunLeftToRightAndWrapDownward)
{
    struct Case
    {
        int width, height;
        // These are pixels measured down from the top of the image, while the expected corners are
        // fractions measured up from the bottom. In the third case the first cell spans rows 64 to
        // 128 of 192, so its lower edge is 1 - 128/192 = 1/3.
        float cell[2], topleft[2], btmright[2];
        int frames;
        std::vector<std::pair<int, Point2>> expected; // Frame, lower-left corner
    };
    // The frame count decides how many cells come out, even past the rectangle's lower edge: the
    // second case is one row of three cells high, yet its fourth frame lands in the row below.
    const std::vector<Case> cases = {
        // Two rows of four over the whole texture.
        {256, 128, {64, 64}, {0, 0}, {256, 128}, 8, {{0, {0, 0.5f}}, {3, {0.75f, 0.5f}}, {4, {0, 0}}, {7, {0.75f, 0}}}},
        // A sub-rectangle: three cells a row from x = 64; the second row is below the first.
        {256, 128, {64, 64}, {64, 0}, {256, 64}, 4, {{0, {0.25f, 0.5f}}, {2, {0.75f, 0.5f}}, {3, {0.25f, 0}}}},
        // A sub-rectangle starting one row down.
        {256, 192, {64, 64}, {0, 64}, {128, 192}, 3, {{0, {0, 1.0f / 3}}, {1, {0.25f, 1.0f / 3}}, {2, {0, 0}}}},
        // One cell a row whose frame size (0.3) does not come back exactly: still one cell.
        {100, 60, {30, 30}, {0, 0}, {30, 60}, 2, {{0, {0, 0.5f}}, {1, {0, 0}}}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        const Case& test = cases[c];
        Texture texture = Sheet(test.width, test.height, test.cell[0], test.cell[1]);
        texture.BuildAnimationFrames("run", test.topleft, test.btmright, test.frames);
        const std::vector<Point2>& cells = texture.animationFrames["run"];
        // This must stop the test on a mismatch, since the loop below indexes without a bounds
        // check. A missing "run" shows up here as an empty list.
        ASSERT_EQ(cells.size(), size_t(test.frames)) << "case " << c;
        for (const auto& [frame, corner] : test.expected)
        {
            EXPECT_NEAR(cells[frame].x, corner.x, 1e-6f) << "case " << c << " frame " << frame;
            EXPECT_NEAR(cells[frame].y, corner.y, 1e-6f) << "case " << c << " frame " << frame;
        }
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextureTest, LoadBuildsTheCellsOfItsSheetOnly)
{
    WritePng("Sheet.png", 256, 128, 4);
    SpriteSheet& sheet = levels.spriteSheets["Sheet.png"];
    sheet.frameWidth = sheet.frameHeight = 64.0f;
    sheet.animations = {{"walk", {0, 0}, {256, 128}, 8}, {"idle", {64, 0}, {256, 64}, 1}};
    // A decoy under another name: if its width were used, frameSize.x would be 0.125 instead of
    // 0.25.
    levels.spriteSheets["Other.png"].frameWidth = 32.0f;

    Texture texture("Sheet.png");
    texture.Load();
    EXPECT_FLOAT_EQ(texture.frameSize.x, 0.25f);
    EXPECT_FLOAT_EQ(texture.frameSize.y, 0.5f);
    ASSERT_EQ(texture.animationFrames.size(), 2u);
    EXPECT_EQ(texture.animationFrames["walk"].size(), 8u);
    ASSERT_EQ(texture.animationFrames["idle"].size(), 1u);
    EXPECT_FLOAT_EQ(texture.animationFrames["idle"][0].x, 0.25f);
}

TEST_F(TextureTest, AnUnusableSheetGetsNoCellsAndOneLine)
{
    struct Case
    {
        const char* what;
        float cell[2], topleft[2], btmright[2];
        int frames;
    };
    // Each case spoils one thing about a 256 x 128 sheet, which holds just eight 64 x 64 cells. A
    // 63 pixel span, for instance, has no room for one whole cell.
    const Case cases[] = {
        {"cell width 0", {0, 64}, {0, 0}, {256, 64}, 4},
        {"cell height 0", {64, 0}, {0, 0}, {256, 64}, 4},
        {"negative cell", {-64, 64}, {0, 0}, {256, 64}, 4},
        {"span narrower than a cell", {64, 64}, {0, 0}, {63, 64}, 4},
        {"span reversed", {64, 64}, {256, 0}, {0, 64}, 4},
        {"negative frames", {64, 64}, {0, 0}, {256, 64}, -1},
        {"frames past any sheet", {64, 64}, {0, 0}, {256, 64}, 1 << 30},
    };
    for (const Case& test : cases)
    {
        lines.clear();
        Texture texture = Sheet(256, 128, test.cell[0], test.cell[1]);
        texture.BuildAnimationFrames("bad", test.topleft, test.btmright, test.frames);
        // The map itself must stay empty, so an entry without cells fails too. Looking up "bad"
        // with [] before this check would add one.
        EXPECT_TRUE(texture.animationFrames.empty()) << test.what;
        EXPECT_EQ(lines.size(), 1u) << test.what;
    }
}

TEST_F(TextureTest, MissingUndecodableOrRefusedFilesAreNotFoundAndEmpty)
{
    std::ofstream(levels.assetRoot + "textures/Broken.png", std::ios::binary) << "not an image";
    // The bytes are a real PNG, so it is the name's extension that gets this file refused.
    WritePng("Real.bmp", 4, 4, 4);
    for (const char* name : {"Missing.png", "Broken.png", "../textures/Broken.png", "Real.bmp", ""})
    {
        // Each name gets a usable sheet; without one, the check for no animation frames would pass
        // even if a failed load still built cells.
        levels.spriteSheets[name] = {64.0f, 64.0f, {{"walk", {0, 0}, {256, 64}, 4}}};
        lines.clear();
        Texture texture(name);
        texture.Load();
        // The line naming the file, then the loader's own.
        ASSERT_EQ(lines.size(), 2u) << name;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the reason after "not" open.
        EXPECT_EQ(lines[0].rfind("Error | File : " + levels.assetRoot + "textures/" + name + " not ", 0), 0u)
            << lines[0];
        EXPECT_EQ(lines[1], "Texture not found") << name;
        EXPECT_EQ(texture.width, 0) << name;
        EXPECT_EQ(texture.height, 0) << name;
        EXPECT_TRUE(texture.pixels.empty()) << name;
        EXPECT_TRUE(texture.animationFrames.empty()) << name;
    }
}

TEST_F(TextureTest, ARenderTargetIsNamedByItsGlTextureAndUploaded)
{
    const Texture target = Texture::RenderTarget(17);
    EXPECT_EQ(target.name, "17");
    EXPECT_EQ(target.glTexture, 17u);
    // Unlike a freshly loaded texture, it counts as uploaded from the start, with no pixels on the
    // CPU side.
    EXPECT_TRUE(target.uploaded);
    EXPECT_TRUE(target.pixels.empty());
}

// With 2 or 4 channels the last byte of each pixel is alpha and is ignored; with 1 or 3 every byte
// counts. So {255, 0, 200, 90} as grey-alpha fails on the 200, not on the 0 or 90. Empty input and
// zero channels give false, although no pixel contradicts white.
TEST(WhiteTexels, OnlyFullWhiteColourInEveryPixelCounts)
{
    using Bytes = std::vector<unsigned char>;
    const struct
    {
        const char* what;
        Bytes pixels;
        int channels;
        bool white;
    } cases[] = {
        {"white with varying alpha", {255, 255, 255, 0, 255, 255, 255, 128}, 4, true},
        {"one blue byte short", {255, 255, 255, 0, 255, 255, 254, 255}, 4, false},
        {"opaque white rgb", {255, 255, 255, 255, 255, 255}, 3, true},
        {"a black pixel", {255, 255, 255, 0, 0, 0}, 3, false},
        {"grey-alpha at full grey", {255, 0, 255, 90}, 2, true},
        {"grey-alpha, a darker grey", {255, 0, 200, 90}, 2, false},
        {"grey", {255, 255}, 1, true},
        {"no pixels", {}, 4, false},
        {"no channels", {255, 255}, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(WhiteTexels(c.pixels, c.channels), c.white) << c.what;
}
