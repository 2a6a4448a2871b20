// Texture files: the input is a PNG in the texture folder (stb_image decodes by content, so
// other formats come through too), decoded by the texture's loader without GL.
#include "FuzzSupport.h"
#include "graphics/Texture.h"

namespace
{
struct TextureRig
{
    TextureRig()
    {
        QuietConsole();
        levels.assetRoot = tree.Root();
    }
    FuzzTree tree;
    LevelManager levels; // The texture finds the asset root through it
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TextureRig rig;
    rig.tree.Write("textures/Fuzz.png", FuzzBytes(data, size));
    Texture texture("Fuzz.png");
    texture.Load();
    return 0;
}
