#pragma once
// What the renderer's own files share: where the asset tree is.
#include <string>

#include "level/LevelManager.h"

// The level manager's asset tree, or the default one before it exists (tests).
inline std::string AssetRoot()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels ? levels->assetRoot : std::string(DEFAULT_ASSET_ROOT);
}
