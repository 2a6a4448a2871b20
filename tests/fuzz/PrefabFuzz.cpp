// Prefab files: the input is a prefab named by a layer entry with overrides (a level load),
// then spawned during play with its components loaded and initialised at once.
#include "FuzzSupport.h"

namespace
{
struct PrefabRig : FuzzGame
{
    PrefabRig()
    {
        tree.Write("data/level/Level_FuzzPrefab.json", R"({ "layers" : [ { "Filename" : "FuzzPrefab.json" } ] })");
        tree.Write("data/layers/FuzzPrefab.json", R"({ "gameobjects" : [ { "Filename" : "Fuzz.json", "Name" : "Fuzz",
            "Tag" : "Env", "Transform" : { "position" : [ 1.0, 2.0, 3.0 ] }, "Mesh" : { "mesh" : "x.obj" } } ] })");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PrefabRig game;
    game.tree.Write("data/gameobjects/Fuzz.json", FuzzBytes(data, size));
    game.app->run.levelFile = "Level_FuzzPrefab.json";
    game.app->LoadLevel();
    game.levels->InitOnSpawn = true;
    game.levels->InstantiatePrefab("Fuzz.json", "Spawned", "dontsave", "");
    game.levels->InitOnSpawn = false;
    game.app->ClearLevel();
    return 0;
}
