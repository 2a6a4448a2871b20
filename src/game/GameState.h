#pragma once
// GameState: the two facts of the Application's run state that the mission acts on. The
// game-flow components read them here only.
#include <string>

// Whether the pause screen is up: the mission holds still while it is.
bool GameIsPaused();
// The level file the Application loads or runs (for example "Level_City.json"); "" without one.
std::string GameLevelFile();
