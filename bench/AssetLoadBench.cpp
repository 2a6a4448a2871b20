// Loading the generated models and textures, copied until the set is the size of a full
// game's (MODEL_FILES models, TEXTURE_FILES textures), the way start-up does it: the
// renderer's folder scan on its loader threads and the join. Beside it, the same files
// imported and decoded one after another on one thread. No GL context: the uploads, which
// stay on the main thread either way, are not part of either side. The ratio of the two and
// the machine's core count are the figures.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchMachine.h"
#include "core/Console.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "platform/Files.h"

namespace
{
namespace fs = std::filesystem;

constexpr int MODEL_FILES = 200;   // Ships, enemies, props and level pieces of every level
constexpr int TEXTURE_FILES = 400; // Their material maps, sprite sheets and interface pictures
const std::string SOURCE = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";

struct Tree
{
    std::string root;                  // Asset root with a trailing '/'
    std::vector<std::string> models;   // File names, in the scan's order
    std::vector<std::string> textures; //

    ~Tree()
    {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
};

// Copies of the folder's files matching the patterns until there are count of them.
void Grow(const std::string& from, const std::string& to, std::initializer_list<const char*> patterns, int count)
{
    std::vector<std::string> names;
    for (const char* pattern : patterns)
    {
        for (const std::string& name : Files::ListFolder(from, pattern)) names.push_back(name);
    }
    fs::create_directories(to);
    for (int i = 0; !names.empty() && i < count; ++i)
    {
        const fs::path name = names[static_cast<size_t>(i) % names.size()];
        const std::string copy = name.stem().string() + "_" + std::to_string(i) + name.extension().string();
        fs::copy_file(from + name.string(), to + copy, fs::copy_options::overwrite_existing);
    }
}

const Tree& GrownTree()
{
    static const Tree tree = [] {
        Tree t;
        std::string pattern = fs::temp_directory_path().string() + "/caldrune_assets_XXXXXX";
        if (!mkdtemp(pattern.data())) return t;
        t.root = pattern + "/";
        Grow(SOURCE + "models/", t.root + "models/", {"*.obj", "*.fbx"}, MODEL_FILES);
        Grow(SOURCE + "textures/", t.root + "textures/", {"*.jpg", "*.png"}, TEXTURE_FILES);
        for (const char* p : {"*.obj", "*.fbx"})
        {
            for (const std::string& name : Files::ListFolder(t.root + "models/", p)) t.models.push_back(name);
        }
        for (const char* p : {"*.jpg", "*.png"})
        {
            for (const std::string& name : Files::ListFolder(t.root + "textures/", p)) t.textures.push_back(name);
        }
        return t;
    }();
    return tree;
}

double ThreadedSeconds(int& loaderThreads)
{
    const auto start = std::chrono::steady_clock::now();
    Renderer renderer;
    renderer.LoadAllAssets();
    renderer.FinishLoading();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    loaderThreads = renderer.LoaderLimit();
    benchmark::DoNotOptimize(renderer.Model(0));
    return seconds;
}

double OneThreadSeconds(const Tree& tree)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : tree.models)
    {
        Scene model(name);
        model.Load(tree.root);
        benchmark::DoNotOptimize(model.points.data());
    }
    for (const std::string& name : tree.textures)
    {
        Texture texture(name);
        texture.Load();
        benchmark::DoNotOptimize(texture.pixels.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AssetLoadThreadsBesideOneThread(benchmark::State& state)
{
    NoteMachine(state);
    const Tree& tree = GrownTree();
    Console::SetSink([](const std::string&) {});
    LevelManager levels;
    levels.assetRoot = tree.root;
    double threaded = 0.0;
    double alone = 0.0;
    int loaderThreads = 0;
    for (auto _ : state)
    {
        threaded += ThreadedSeconds(loaderThreads);
        alone += OneThreadSeconds(tree);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["models"] = static_cast<double>(tree.models.size());
    state.counters["textures"] = static_cast<double>(tree.textures.size());
    state.counters["threads_ms"] = 1000.0 * threaded / n;
    state.counters["one_thread_ms"] = 1000.0 * alone / n;
    state.counters["ratio"] = threaded > 0.0 ? alone / threaded : 0.0;
    state.counters["loader_threads"] = loaderThreads;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    Console::SetSink({});
}
BENCHMARK(BM_AssetLoadThreadsBesideOneThread)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
