// Font files: the input is the text of a ".fnt" file, read by the font's bounded reader.
#include "FuzzSupport.h"
#include "graphics/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitmapFont font("Fuzz");
    font.Parse(FuzzBytes(data, size));
    return 0;
}
