// Texture decoding without GL: pixels come through the platform's file read, so a link out of
// the asset tree and a file claiming an absurd size are refused like a missing file.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Console.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
// Gives each test its own temporary asset tree, points the asset root at it and loads textures
// from files written on the spot. A good file is judged by its decoded size, a refused one by the
// index -1 and the single console line it leaves. Teardown removes the tree.
class Renderer_uiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "caldrune_textures_XXXXXX";
        // mkdtemp replaces the X characters in place, so the string holds the real directory name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work = pattern;
        std::filesystem::create_directories(work / "assets/textures");
        levels.assetRoot = (work / "assets").string() + "/";
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        Console::SetSink({});
        std::filesystem::remove_all(work);
    }

    std::string TexturePath(const std::string& name) const { return levels.assetRoot + "textures/" + name; }

    static void WritePng(const std::filesystem::path& path, int w, int h)
    {
        const std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 3), 200);
        ASSERT_NE(stbi_write_png(path.c_str(), w, h, 3, pixels.data(), w * 3), 0);
    }

    std::filesystem::path work;
    LevelManager levels;
    Renderer renderer;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(Renderer_uiTest, DecodesAPngInsideTheTree)
{
    WritePng(work / "assets/textures/Logo.png", 4, 2);
    const int index = renderer.LoadTextureNow("Logo.png");
    ASSERT_GE(index, 0);
    EXPECT_EQ(renderer.Texture(index)->width, 4);
    EXPECT_EQ(renderer.Texture(index)->height, 2);
    // Written with three channels but decoded to four bytes per pixel: 4 * 2 * 4 = 32.
    EXPECT_EQ(renderer.Texture(index)->pixels.size(), 4u * 2u * 4u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Renderer_uiTest, RefusesWhatLeavesTheTreeOrClaimsAHugeSize)
{
    // A valid image, so the refusal must come from the link leading out of the tree, not from its
    // content.
    WritePng(work / "Outside.png", 2, 2);
    std::filesystem::create_symlink(work / "Outside.png", work / "assets/textures/Linked.png");
    // A PNG signature and a header claiming 100000 x 100000 RGBA pixels, and nothing more.
    const unsigned char huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load below.
    std::ofstream(work / "assets/textures/Huge.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(huge), sizeof(huge));
    for (const char* name : {"Linked.png", "Huge.png"})
    {
        // Keeps the first name's message out of the second comparison, which expects exactly one
        // line.
        lines.clear();
        EXPECT_EQ(renderer.LoadTextureNow(name), -1) << name;
        EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + TexturePath(name) + " not found"}) << name;
    }
}
