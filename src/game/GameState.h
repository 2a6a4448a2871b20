#pragma once
// GameState: the two facts of the Application's run state that the mission acts on, and the
// level scripts' level switch. The game-flow components reach the Application here only.
#include <string>

// Whether the pause screen is up: the mission holds still while it is.
bool GameIsPaused();
// The level file the Application loads or runs (for example "Level_City.json"); "" without one.
std::string GameLevelFile();
// Makes level the file to load and asks for the fade and reload; false without an Application.
bool GameSwitchToLevel(const std::string& level);
