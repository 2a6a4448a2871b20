#pragma once
// LevelAttributes: the level-wide settings of the current level file's "levelattribute",
// overwritten at every successful level load. WeaponUnlock keeps the last level's bits when
// a level does not give them.
#include <json/value.h>

#include <vector>

class LevelAttributes
{
public:
    Json::Value raw; // The "levelattribute" object, null when the file has none
    bool noFog = false;
    float fogColor[3] = {0.0f, 0.0f, 0.0f}; // Red, green, blue, 0..1
    float fogFar = 0.0f;                    // World units
    float fogNear = 0.0f;                   // The main camera's near plane at the read
    float victoryHangTime = 0.0f;           // Seconds
    std::vector<bool> WeaponUnlock;         // Empty until a level gives them, then four entries
    bool bNebulus = false;
};
