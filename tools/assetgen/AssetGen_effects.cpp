// The effects' textures: particles, flares, trails and the animated sprite sheet.
#include "AssetGen.h"

void GenerateEffectTextures(const std::string&) {}
