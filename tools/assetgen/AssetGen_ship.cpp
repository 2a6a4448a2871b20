// The player ship's kit: its models, weapon models and interface textures.
#include "AssetGen.h"

void GenerateShipKit(const std::string&) {}
