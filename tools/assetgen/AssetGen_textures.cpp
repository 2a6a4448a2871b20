#include "AssetGen.h"

void GenerateTextures(const std::string& assetRoot) { (void)assetRoot; }
