// Loading a generated level of 10,000 objects from disk (four layers, plain prefabs with
// per-instance overrides and group prefabs) beside the floor: the JSON library reading and
// parsing each distinct file once. The load side does the level manager's and the object
// manager's part of a level load: the level file with its layers, prefabs and groups, then
// the components' Load, Initialize and PostInitialize passes. Clearing the level is not
// timed. The ratio of the two is the figure; the goal is at most 2.
#include <benchmark/benchmark.h>

#include <json/reader.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchMachine.h"
#include "app/ComponentRegistry.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"

namespace
{
constexpr int OBJECTS = 10000;
constexpr int LAYERS = 4;
constexpr int GROUP_EVERY = 10; // Every tenth entry is a group of three members
constexpr const char* LEVEL = "Bench.json";

// Owns the generated folder: the destructor deletes it from disk, so paths in files are valid only
// while this object lives.
struct Tree
{
    std::string root;               // Asset root with a trailing '/'
    std::vector<std::string> files; // Every file the level is made of, once each, as paths

    ~Tree()
    {
        // The error_code overload reports a failed removal here instead of throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        // root stays empty when no folder could be made, and then there is nothing to remove.
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
};

// The temporary stream closes at the end of the statement, so the text is on file before the next
// step reads it. The folder must already exist, and a failed write is not reported.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Builds the tree once; entries and group members add up to OBJECTS objects.
const Tree& GeneratedTree()
{
    // The benchmark library may call the benchmark function several times while it settles on an
    // iteration count. The static keeps one tree for all those calls and removes it at normal
    // program exit.
    static const Tree tree = [] {
        Tree t;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/caldrune_bench_XXXXXX";
        // mkdtemp replaces the six X characters inside pattern itself, so the real folder name can
        // be read from pattern afterwards.
        if (!mkdtemp(pattern.data())) return t;
        t.root = pattern + "/";
        for (const char* folder : {"data/level", "data/layers", "data/gameobjects"})
        {
            std::filesystem::create_directories(t.root + folder);
        }
        const std::string prefabs = t.root + "data/gameobjects/";
        // Writes a prefab and lists it in one step. Thousands of entries name these files, yet
        // each is listed once, so the parse side reads it once per pass.
        const auto prefab = [&](const std::string& name, const std::string& text) {
            Write(prefabs + name, text);
            t.files.push_back(prefabs + name);
        };
        prefab(
            "Rock.json",
            R"({ "Collider" : { "collisiontag" : 3 }, "Mesh" : { "mesh" : "rock.obj", "diffuse" : [ 0.5, 0.5, 0.5 ] },
   "RigidBody" : { "mass" : 4.0 }, "Transform" : { "position" : [ 0, 0, 0 ], "rotation" : [ 0, 0, 0 ], "scale" : [ 1, 1, 1 ] } })");
        prefab(
            "Light.json",
            R"({ "LightPoint" : { "radius" : 9.0, "color" : [ 1, 1, 1 ] }, "Transform" : { "position" : [ 0, 0, 0 ] } })");
        prefab(
            "Arm.json",
            R"({ "Mesh" : { "mesh" : "arm.obj" }, "Mount" : { "offset" : [ 0, 0, 0 ] }, "Transform" : { "scale" : [ 1, 1, 4 ] } })");
        // Arm.json is used twice, the second time with its own mesh. With the group's own object
        // this makes four objects per entry.
        prefab("Group.json", R"({ "Transform" : { "position" : [ 0, 0, 0 ], "scale" : [ 1, 1, 1 ] },
   "groups" : [ { "Filename" : "Rock.json", "Name" : "Core" }, { "Filename" : "Arm.json", "Name" : "ArmA" },
                { "Filename" : "Arm.json", "Name" : "ArmB", "Mesh" : { "mesh" : "arm2.obj" } } ] })");

        std::string layers[LAYERS];
        for (int l = 0; l < LAYERS; ++l) layers[l] = "{ \"gameobjects\" : [\n";
        int made = 0;
        // Counts objects, not entries. Ten entries starting with a group give 4 + 9 = 13 objects,
        // so 769 such rounds make 9,997 and three plain entries finish the 10,000.
        for (int i = 0; made < OBJECTS; ++i)
        {
            const int l = i % LAYERS;
            std::string entry;
            const std::string n = std::to_string(i);
            // The second test keeps a group from overshooting the total: at i = 7690, made is
            // 9,997 and 9,997 + 4 is too many, so that entry becomes a plain one.
            if (i % GROUP_EVERY == 0 && made + 4 <= OBJECTS)
            {
                entry = R"({ "Filename" : "Group.json", "Name" : "G)" + n + R"(", "Transform" : { "position" : [ )" +
                        n + ", 0, 0 ] } }";
                made += 4;
            }
            else
            {
                // Two of three plain entries are rocks. Only they get the diffuse override below,
                // as Light.json has no Mesh.
                const bool rock = i % 3 != 0;
                const std::string file = rock ? "Rock.json" : "Light.json";
                entry = R"({ "Filename" : ")" + file + R"(", "Name" : "O)" + n +
                        R"(", "Tag" : "Env", "Transform" : { "position" : [ )" + n + R"(, 1.5, -2.25 ] })" +
                        (rock ? R"(, "Mesh" : { "diffuse" : [ 0.9, 0.1, 0.1 ] })" : "") + " }";
                ++made;
            }
            // The opening text of a layer is 20 characters, so a longer string already holds an
            // entry and needs a comma before the next one.
            if (layers[l].size() > 24) layers[l] += ",\n";
            layers[l] += entry;
        }
        std::string level = "{ \"layers\" : [";
        for (int l = 0; l < LAYERS; ++l)
        {
            const std::string name = "Bench_" + std::to_string(l) + ".json";
            Write(t.root + "data/layers/" + name, layers[l] + "\n] }\n");
            level += std::string(l ? ", " : " ") + "{ \"Filename\" : \"" + name + "\" }";
            t.files.push_back(t.root + "data/layers/" + name);
        }
        Write(t.root + "data/level/" + LEVEL, level + " ] }\n");
        // Brings the list to nine files: four prefabs, four layers and the level.
        t.files.push_back(t.root + "data/level/" + LEVEL);
        return t;
    }();
    return tree;
}

double LoadSeconds(LevelManager& levels, ObjectManager& objects, int& loaded)
{
    const auto start = std::chrono::steady_clock::now();
    levels.LoadLevelFile(LEVEL);
    objects.LoadAll();
    objects.InitializeAll();
    const auto end = std::chrono::steady_clock::now();
    // Read after the clock stops but before UnloadAll.
    loaded = objects.ObjectCount();
    objects.UnloadAll();
    // Empties the list so the next iteration does not begin with this one's layers in it.
    levels.LayerList.clear();
    return std::chrono::duration<double>(end - start).count();
}

// Covers file reading as well as parsing, since the load side also starts from disk.
double ParseSeconds(const Tree& tree)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : tree.files)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
#pragma GCC diagnostic pop
        Json::Value root;
        // The last argument turns off the collecting of comments.
        reader.parse(text.data(), text.data() + text.size(), root, false);
        // Keeps the compiler from dropping a parse whose result is otherwise unused.
        benchmark::DoNotOptimize(root);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LevelLoadBesideParse(benchmark::State& state)
{
    NoteMachine(state);
    // Fetched before the timed loop, so generating the files counts for neither side.
    const Tree& tree = GeneratedTree();
    // Console messages go to an empty sink, which keeps printing out of the load time. The sink
    // outlives this function, hence the reset at the end.
    Console::SetSink([](const std::string&) {});
    LevelManager levels;
    ObjectManager objects;
    // The pools have to be in place before a level load adds components to them.
    InstallComponentPools(objects);
    levels.assetRoot = tree.root;
    double load = 0.0;
    double parse = 0.0;
    int loaded = 0;
    for (auto _ : state)
    {
        // Both sides run in every iteration, so slow spells of the machine tend to hit both. The
        // benchmark's own time column spans the two together plus the clearing; the counters come
        // from the separate clocks.
        load += LoadSeconds(levels, objects, loaded);
        parse += ParseSeconds(tree);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["objects"] = loaded;
    state.counters["files"] = static_cast<double>(tree.files.size());
    state.counters["load_ms"] = 1000.0 * load / n;
    state.counters["parse_ms"] = 1000.0 * parse / n;
    // Taken from the totals, as the iteration count cancels out: 0.30 s of loading over 0.20 s of
    // parsing gives 1.5. A zero parse time gives 0 instead of a division by zero.
    state.counters["ratio"] = parse > 0.0 ? load / parse : 0.0;
    Console::SetSink({});
}
BENCHMARK(BM_LevelLoadBesideParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
