#include "AssetGen.h"

void GenerateSounds(const std::string& assetRoot) { (void)assetRoot; }
