// Model files: the input is a model in the model folder, imported by the model loader with
// the game's import flags and then checked and turned into meshes, collision points, bounds
// and animation tables, without GL. An input that names itself FBX in its first bytes (as
// both the text and the binary form do) is read as "Fuzz.fbx", anything else as "Fuzz.obj".
#include <algorithm>
#include <string_view>

#include "FuzzSupport.h"
#include "graphics/Scene.h"

namespace
{
constexpr size_t FORMAT_SNIFF_BYTES = 64; // Where both FBX forms name themselves

struct ModelRig
{
    ModelRig() { QuietConsole(); }
    FuzzTree tree;
};

std::string ModelName(const std::string& bytes)
{
    const std::string_view start(bytes.data(), std::min(bytes.size(), FORMAT_SNIFF_BYTES));
    return start.find("FBX") != std::string_view::npos ? "Fuzz.fbx" : "Fuzz.obj";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ModelRig rig;
    const std::string bytes = FuzzBytes(data, size);
    const std::string name = ModelName(bytes);
    rig.tree.Write("models/" + name, bytes);
    Scene scene(name);
    scene.Load(rig.tree.Root());
    return 0;
}
