// Loading a generated level of 10,000 objects from disk (four layers, plain prefabs with
// per-instance overrides and group prefabs), beside the time the JSON library alone takes
// to read and parse the same files, as many times as the loader reads them (once per
// entry for a prefab). The ratio of the two is the figure; the goal is below 2.
#include <benchmark/benchmark.h>

#include <json/reader.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"

namespace
{
constexpr int OBJECTS = 10000;
constexpr int LAYERS = 4;
constexpr int GROUP_EVERY = 10; // Every tenth entry is a group of three members

struct Tree
{
    std::string root;                // Asset root with a trailing '/'
    std::vector<std::string> reads;  // Every file the loader reads, in order, as paths

    ~Tree()
    {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
};

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Builds the tree once; entries and group members add up to OBJECTS objects.
const Tree& GeneratedTree()
{
    static const Tree tree = [] {
        Tree t;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/caldrune_bench_XXXXXX";
        if (!mkdtemp(pattern.data())) return t;
        t.root = pattern + "/";
        for (const char* folder : {"data/level", "data/layers", "data/gameobjects"})
        {
            std::filesystem::create_directories(t.root + folder);
        }
        const std::string prefabs = t.root + "data/gameobjects/";
        Write(prefabs + "Rock.json", R"({ "Collider" : { "collisiontag" : 3 }, "Mesh" : { "mesh" : "rock.obj", "diffuse" : [ 0.5, 0.5, 0.5 ] },
   "RigidBody" : { "mass" : 4.0 }, "Transform" : { "position" : [ 0, 0, 0 ], "rotation" : [ 0, 0, 0 ], "scale" : [ 1, 1, 1 ] } })");
        Write(prefabs + "Light.json", R"({ "LightPoint" : { "radius" : 9.0, "color" : [ 1, 1, 1 ] }, "Transform" : { "position" : [ 0, 0, 0 ] } })");
        Write(prefabs + "Arm.json", R"({ "Mesh" : { "mesh" : "arm.obj" }, "Mount" : { "offset" : [ 0, 0, 0 ] }, "Transform" : { "scale" : [ 1, 1, 4 ] } })");
        Write(prefabs + "Group.json", R"({ "Transform" : { "position" : [ 0, 0, 0 ], "scale" : [ 1, 1, 1 ] },
   "groups" : [ { "Filename" : "Rock.json", "Name" : "Core" }, { "Filename" : "Arm.json", "Name" : "ArmA" },
                { "Filename" : "Arm.json", "Name" : "ArmB", "Mesh" : { "mesh" : "arm2.obj" } } ] })");

        std::string level = "{ \"layers\" : [";
        std::vector<std::string> layerReads[LAYERS];
        int made = 0;
        std::string layers[LAYERS];
        for (int l = 0; l < LAYERS; ++l) layers[l] = "{ \"gameobjects\" : [\n";
        for (int i = 0; made < OBJECTS; ++i)
        {
            const int l = i % LAYERS;
            std::string entry;
            const std::string n = std::to_string(i);
            if (i % GROUP_EVERY == 0 && made + 4 <= OBJECTS)
            {
                entry = R"({ "Filename" : "Group.json", "Name" : "G)" + n + R"(", "Transform" : { "position" : [ )" + n + ", 0, 0 ] } }";
                layerReads[l].insert(layerReads[l].end(), {prefabs + "Group.json", prefabs + "Rock.json", prefabs + "Arm.json", prefabs + "Arm.json"});
                made += 4;
            }
            else
            {
                const bool rock = i % 3 != 0;
                const std::string file = rock ? "Rock.json" : "Light.json";
                entry = R"({ "Filename" : ")" + file + R"(", "Name" : "O)" + n + R"(", "Tag" : "Env", "Transform" : { "position" : [ )" + n +
                        R"(, 1.5, -2.25 ] })" + (rock ? R"(, "Mesh" : { "diffuse" : [ 0.9, 0.1, 0.1 ] })" : "") + " }";
                layerReads[l].push_back(prefabs + file);
                ++made;
            }
            if (layers[l].size() > 24) layers[l] += ",\n";
            layers[l] += entry;
        }
        t.reads.push_back(t.root + "data/level/Bench.json");
        for (int l = 0; l < LAYERS; ++l)
        {
            const std::string name = "Bench_" + std::to_string(l) + ".json";
            Write(t.root + "data/layers/" + name, layers[l] + "\n] }\n");
            level += std::string(l ? ", " : " ") + "{ \"Filename\" : \"" + name + "\" }";
            t.reads.push_back(t.root + "data/layers/" + name);
            t.reads.insert(t.reads.end(), layerReads[l].begin(), layerReads[l].end());
        }
        Write(t.root + "data/level/Bench.json", level + " ] }\n");
        return t;
    }();
    return tree;
}

double LoadSeconds(Application& app, int& loaded)
{
    const auto start = std::chrono::steady_clock::now();
    app.levelManager->LoadLevelFile();
    const auto end = std::chrono::steady_clock::now();
    loaded = app.objectManager->ObjectCount();
    app.ClearLevel();
    return std::chrono::duration<double>(end - start).count();
}

double ParseSeconds(const Tree& tree)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : tree.reads)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
#pragma GCC diagnostic pop
        Json::Value root;
        reader.parse(text.data(), text.data() + text.size(), root, false);
        benchmark::DoNotOptimize(root);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LevelLoadBesideParse(benchmark::State& state)
{
    const Tree& tree = GeneratedTree();
    Console::SetSink([](const std::string&) {});
    Application app(Platform{});
    app.levelManager->assetRoot = tree.root;
    app.levelFile = "Bench.json";
    double load = 0.0;
    double parse = 0.0;
    int loaded = 0;
    for (auto _ : state)
    {
        load += LoadSeconds(app, loaded);
        parse += ParseSeconds(tree);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["objects"] = loaded;
    state.counters["load_ms"] = 1000.0 * load / n;
    state.counters["parse_ms"] = 1000.0 * parse / n;
    state.counters["ratio"] = parse > 0.0 ? load / parse : 0.0;
    Console::SetSink({});
}
BENCHMARK(BM_LevelLoadBesideParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
