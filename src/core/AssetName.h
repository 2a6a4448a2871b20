#pragma once
// The asset-name check. Every file name that comes from data (prefab, layer, level, model,
// texture, font, bank and page names, and every component key naming a file) is checked
// before it becomes a path, so data can never reach outside the asset tree. A name that
// fails is treated exactly like a missing file by the caller (same console line).
#include <string>

enum class AssetNameKind
{
    Plain,   // A bare file name: no '/' at all (prefabs, layers, levels, textures, models, fonts)
    SubPath, // May hold sub-folders with '/' (sound bank paths)
};

// True when name is non-empty, relative, has no "..", '\\', ':', NUL or control character,
// (for Plain) no '/', and ends with extension (for example ".json"; "" = any).
// Extensions compare case-insensitively.
bool IsAssetNameValid(const std::string& name, const std::string& extension, AssetNameKind kind = AssetNameKind::Plain);

// True when name ends with extension, ignoring case.
bool HasExtension(const std::string& name, const std::string& extension);
