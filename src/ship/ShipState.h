#pragma once
// ShipState: the two facts of the Application's run state that the ship and its chase camera
// act on. They read them here only; the ship's endings, which ask the Application for a level
// switch, are the one other ship file that knows it.
#include <string>

// Whether the pause screen is up: the ship and its camera hold still while it is.
bool ShipGamePaused();
// The level file the Application loads or runs (for example "MainMenu.json"); "" without one.
std::string ShipLevelFile();
