/*
 * Instantiates a prefab with InitOnSpawn forced on for that one call.
 */
#include "enemies/SpawnAtOnce.h"

#include "core/ObjectManager.h"
#include "level/LevelManager.h"

int SpawnAtOnce(const std::string& prefab, const std::string& name)
{
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return -1;
    // Saved, not simply cleared afterwards, so a call made while the switch is already on leaves
    // it on.
    const bool saved = levels->InitOnSpawn;
    levels->InitOnSpawn = true;
    const int object = levels->InstantiatePrefab(prefab, name, DONT_SAVE_TAG, "");
    levels->InitOnSpawn = saved;
    return object;
}
