#pragma once
// SaveData: the player's progress as "Saved.json" holds it. CurrentLevel is an index into
// the campaign list or -1; after a read it is never outside the list, so it can index it.
#include <vector>

class SaveData
{
public:
    std::vector<bool> WeaponUnlock; // One bit per player weapon; four entries from the first read on
    bool bNebulus = false;          // The Nebulus secondary weapon is available
    int CurrentLevel = 0;           // Campaign index the progress belongs to, -1 none
    int CurrentCP = 0;              // Mission checkpoint within that level, -1 none
};
