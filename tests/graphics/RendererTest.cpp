// The renderer's tables without a GL context: models built in code join the model table
// under their names, loads still decode (uploads wait for a context), and bad handles give
// no record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Console.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { Console::SetSink({}); }

    LevelManager levels;
    std::vector<std::string> lines;
    Renderer renderer;
};
} // namespace

TEST_F(RendererTest, ModelsBuiltInCodeAreFoundByName)
{
    auto floor = std::make_unique<Scene>("Floor.obj");
    floor->points = {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(0, 0, 1)};
    const Scene* record = floor.get();
    const int handle = renderer.AddModel(std::move(floor));
    EXPECT_EQ(renderer.Model(handle), record);
    // The name is taken: a later load finds it, a second model of that name is dropped.
    EXPECT_EQ(renderer.LoadModel("Floor.obj"), handle);
    EXPECT_EQ(renderer.LoadModelAsync("Floor.obj"), handle);
    EXPECT_EQ(renderer.AddModel(std::make_unique<Scene>("Floor.obj")), handle);
    EXPECT_EQ(renderer.Model(handle)->points.size(), 3u);
    // Unnamed models are never found, so each gets its own record.
    EXPECT_NE(renderer.AddModel(std::make_unique<Scene>("")), renderer.AddModel(std::make_unique<Scene>("")));
    EXPECT_EQ(renderer.ModelCount(), 3);
    EXPECT_EQ(lines, std::vector<std::string>{});
}

TEST_F(RendererTest, WithoutAContextRecordsLoadButWaitToUpload)
{
    const int model = renderer.LoadModel("cube.obj");
    const int texture = renderer.LoadTextureAsync("ramp.jpg");
    renderer.FinishLoading();
    ASSERT_NE(renderer.Model(model), nullptr);
    EXPECT_FALSE(renderer.Model(model)->points.empty());
    EXPECT_FALSE(renderer.Model(model)->uploaded);
    const Texture* ramp = renderer.TextureAt(texture);
    ASSERT_NE(ramp, nullptr);
    EXPECT_GT(ramp->width, 0);
    EXPECT_FALSE(ramp->pixels.empty());
    EXPECT_EQ(ramp->glTexture, 0u);
    for (int bad : {-1, -2, 2, 1 << 30})
    {
        EXPECT_EQ(renderer.Model(bad), nullptr) << bad;
        EXPECT_EQ(renderer.TextureAt(bad), nullptr) << bad;
        EXPECT_EQ(renderer.FontAt(bad), nullptr) << bad;
    }
}

TEST_F(RendererTest, FindModelNeverLoadsAndWaitsForAQueuedLoad)
{
    EXPECT_EQ(renderer.FindModel("Menu1.obj"), nullptr);
    EXPECT_EQ(renderer.ModelCount(), 0);
    const int handle = renderer.LoadModelAsync("cube.obj");
    Scene* cube = renderer.FindModel("cube.obj");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube, renderer.Model(handle));
    EXPECT_FALSE(cube->points.empty()); // The loader has finished with it
    EXPECT_EQ(renderer.ModelCount(), 1);
    EXPECT_EQ(lines, std::vector<std::string>{});
}
