#pragma once
// LevelScript: the per-level scripted sequence, chosen by level file name at every load.
// So far no level has a script, so the slot stays empty.
#include <functional>
#include <string>

using LevelScript = std::function<void(float dt)>;

// The script of a level file; an empty function when the level has none.
LevelScript SetUpLevelScript(const std::string& levelFile);
