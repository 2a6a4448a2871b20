/*
 * Copies five keys from the component's data into its fields, once, at load. Without data the
 * defaults stand: no prefab name and zero copies.
 */
#include "enemies/C_EnvironmentSpawner.h"

#include "core/AssetName.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "level/LevelManager.h"

namespace
{
constexpr const char* COMPONENT_KEY = "EnvironmentSpawner";
constexpr const char* PREFAB_FOLDER = "data/gameobjects/";
} // namespace

void C_EnvironmentSpawner::Load()
{
    if (config.isNull()) return;
    // An absent or empty name skips the check, so a spawner that names no prefab is not reported.
    if (ReadString(config, "json", json) && !json.empty() && !IsAssetNameValid(json, ""))
    {
        const LevelManager* levels = LevelManager::Instance();
        // Without a level manager there is no path to build, so the bare name is reported.
        Console::FileNotFound(levels ? levels->AssetPath(PREFAB_FOLDER, json) : json);
        json.clear();
    }
    ReadBoundedCount(*this, COMPONENT_KEY, "maxcount", maxcount, 0, MAX_COPIES);
    ReadFiniteVec3(*this, COMPONENT_KEY, "rangepos", rangepos);
    ReadFiniteKey(*this, COMPONENT_KEY, "minrangescale", minrangescale);
    ReadFiniteKey(*this, COMPONENT_KEY, "maxrangescale", maxrangescale);
}
