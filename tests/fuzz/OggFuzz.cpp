// OGG files, decoded as a bank's track is.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodeSoundFile("Fuzz.ogg", data, size);
    return 0;
}
