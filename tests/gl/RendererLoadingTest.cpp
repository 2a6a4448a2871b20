// Start-up loading on a real GL context (Xvfb, Mesa's software renderer): the folder scan
// loads every generated model and texture on loader threads, a bounded number at once;
// FinishLoading uploads them all; handles come out the same every run; and a synchronous
// load of a record whose loader is still busy waits for it and uploads it; the idle
// uploads of the splash take finished loads before FinishLoading.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GlWindow.h"
#include "core/Console.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "platform/Files.h"

namespace
{
// Every file the scan should find, in the order it loads them.
std::vector<std::string> FilesOf(const std::string& folder, std::initializer_list<const char*> patterns)
{
    std::vector<std::string> names;
    for (const char* pattern : patterns)
    {
        for (const std::string& name : Files::ListFolder(folder, pattern)) names.push_back(name);
    }
    return names;
}

class RendererLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        Console::SetSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    void TearDown() override { Console::SetSink({}); }

    // Name to handle of every model and texture after a whole start-up load.
    std::map<std::string, int> LoadEverything()
    {
        Renderer renderer;
        renderer.InitGraphics();
        renderer.LoadAllAssets();
        renderer.FinishLoading();
        std::map<std::string, int> handles;
        for (int i = 0; i < renderer.ModelCount(); ++i) handles["model " + renderer.Model(i)->name] = i;
        for (int i = 0; i < renderer.TextureCount(); ++i) handles["texture " + renderer.TextureAt(i)->name] = i;
        renderer.ReleaseGraphics();
        return handles;
    }

    GlWindow gl{64, 64};
    LevelManager levels;
    std::mutex mutex;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(RendererLoadingTest, LoadAllAssetsLoadsEveryGeneratedFileOnBoundedLoaderThreads)
{
    const std::vector<std::string> models = FilesOf(levels.assetRoot + "models/", {"*.obj", "*.fbx"});
    const std::vector<std::string> textures = FilesOf(levels.assetRoot + "textures/", {"*.jpg", "*.png"});
    ASSERT_FALSE(models.empty());
    ASSERT_FALSE(textures.empty());
    Renderer renderer;
    renderer.InitGraphics();
    ASSERT_TRUE(renderer.IsInitialized());
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> running{0}, most{0}, onMain{0};
    renderer.beforeQueuedLoad = [&](const std::string&) {
        if (std::this_thread::get_id() == mainThread) ++onMain;
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now))
        {
        }
        // Long enough for the loads to overlap even where decoding is quick.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --running;
    };
    renderer.LoadAllAssets();
    ASSERT_EQ(renderer.ModelCount(), static_cast<int>(models.size()));
    ASSERT_EQ(renderer.TextureCount(), static_cast<int>(textures.size()));
    renderer.FinishLoading();

    EXPECT_EQ(onMain.load(), 0);
    EXPECT_LE(most.load(), renderer.LoaderLimit());
    if (std::thread::hardware_concurrency() > 1)
    {
        EXPECT_GT(most.load(), 1);
    }
    for (int i = 0; i < renderer.ModelCount(); ++i)
    {
        const Scene* model = renderer.Model(i);
        EXPECT_EQ(model->name, models[i]);
        EXPECT_TRUE(model->uploaded) << model->name;
        EXPECT_FALSE(model->subMeshes.empty()) << model->name;
        for (const SubMesh& mesh : model->subMeshes) EXPECT_NE(mesh.vertexArray, 0u) << model->name;
    }
    for (int i = 0; i < renderer.TextureCount(); ++i)
    {
        const Texture* texture = renderer.TextureAt(i);
        EXPECT_EQ(texture->name, textures[i]);
        EXPECT_NE(texture->glTexture, 0u) << texture->name;
        EXPECT_GT(texture->width, 0) << texture->name;
        EXPECT_TRUE(texture->pixels.empty()) << texture->name; // Freed once uploaded
    }
    EXPECT_EQ(lines, std::vector<std::string>{});
    renderer.ReleaseGraphics();
}

TEST_F(RendererLoadingTest, HandlesAreTheSameFromRunToRun)
{
    const std::map<std::string, int> first = LoadEverything();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(LoadEverything(), first);
}

TEST_F(RendererLoadingTest, SynchronousLoadOfABusyRecordWaitsForItAndUploads)
{
    Renderer renderer;
    renderer.InitGraphics();
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool held = false, open = false;
    renderer.beforeQueuedLoad = [&](const std::string& name) {
        if (name != "sphere.obj" && name != "ramp.jpg") return;
        std::unique_lock<std::mutex> lock(gateMutex);
        held = true;
        gateChanged.notify_all();
        gateChanged.wait(lock, [&] { return open; });
    };
    for (bool models : {true, false})
    {
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            held = open = false;
        }
        const int handle = models ? renderer.LoadModelAsync("sphere.obj") : renderer.LoadTextureAsync("ramp.jpg");
        {
            std::unique_lock<std::mutex> lock(gateMutex);
            gateChanged.wait(lock, [&] { return held; });
        }
        // Its loader has begun and is held; it goes on a while after the load below is asked
        // for, so a load that did not wait would hand back a record still being filled.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard<std::mutex> lock(gateMutex);
            open = true;
            gateChanged.notify_all();
        });
        if (models)
        {
            EXPECT_EQ(renderer.LoadModel("sphere.obj"), handle);
            const Scene* sphere = renderer.Model(handle);
            EXPECT_TRUE(sphere->uploaded);
            EXPECT_FALSE(sphere->points.empty());
            EXPECT_GT(sphere->sphereRadius, 0.0f);
            ASSERT_FALSE(sphere->subMeshes.empty());
            EXPECT_NE(sphere->subMeshes[0].vertexArray, 0u);
        }
        else
        {
            EXPECT_EQ(renderer.LoadTexture("ramp.jpg"), handle);
            const Texture* ramp = renderer.TextureAt(handle);
            EXPECT_TRUE(ramp->uploaded);
            EXPECT_GT(ramp->width, 0);
            EXPECT_NE(ramp->glTexture, 0u);
        }
        opener.join();
    }
    renderer.FinishLoading();
    renderer.ReleaseGraphics();
}

// The splash's idle time: finished loads are uploaded before FinishLoading, one at least per
// call however short its time, and the queued ones stay with their loaders meanwhile.
TEST_F(RendererLoadingTest, UploadLoadedUploadsFinishedLoadsBeforeFinishLoading)
{
    Renderer renderer;
    renderer.InitGraphics();
    ASSERT_TRUE(renderer.IsInitialized());
    renderer.LoadAllAssets();
    const auto Uploaded = [&renderer] {
        int count = 0;
        for (int i = 0; i < renderer.TextureCount(); ++i) count += renderer.TextureAt(i)->uploaded;
        for (int i = 0; i < renderer.ModelCount(); ++i) count += renderer.Model(i)->uploaded;
        return count;
    };
    const int total = renderer.TextureCount() + renderer.ModelCount();
    ASSERT_GT(total, 10);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int previous = 0;
    while (Uploaded() < total && std::chrono::steady_clock::now() < deadline)
    {
        renderer.UploadLoaded(0.0);
        const int now = Uploaded();
        EXPECT_LE(now, previous + 1) << "no time left, yet more than one record uploaded";
        if (now == previous) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        previous = now;
    }
    EXPECT_EQ(Uploaded(), total);
    for (int i = 0; i < renderer.TextureCount(); ++i) EXPECT_NE(renderer.TextureAt(i)->glTexture, 0u);
    renderer.FinishLoading();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    renderer.ReleaseGraphics();
}
