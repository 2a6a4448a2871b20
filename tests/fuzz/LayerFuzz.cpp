// Layer files: the input is the one layer of a level, built and cleared as a level switch does.
#include "FuzzSupport.h"

namespace
{
struct LayerRig : FuzzGame
{
    LayerRig() { tree.Write("data/level/Level_FuzzLayer.json", R"({ "layers" : [ { "Filename" : "Fuzz.json" } ] })"); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LayerRig game;
    game.tree.Write("data/layers/Fuzz.json", FuzzBytes(data, size));
    game.LoadAndClear("Level_FuzzLayer.json");
    return 0;
}
