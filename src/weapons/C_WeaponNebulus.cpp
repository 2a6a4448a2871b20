#include "weapons/C_WeaponNebulus.h"

#include "level/LevelManager.h"

void C_WeaponNebulus::Initialize()
{
    if (const LevelManager* levels = LevelManager::Instance()) unlocked = levels->progress.bNebulus;
    initialized = true;
}
