#pragma once
// ShipState: the ship's and its chase camera's one link to the Application: the two facts of
// the run state they act on, and the ship's endings' requests for a reload or a level switch.
#include <string>

// Whether the pause screen is up: the ship and its camera hold still while it is.
bool ShipGamePaused();
// The level file the Application loads or runs (for example "MainMenu.json"); "" without one.
std::string ShipLevelFile();
// The level the menu chose to play next (the Application's nextLevel); "" without one.
std::string ShipChosenLevel();
// Asks the Application to fade out and load its level file again; nothing without one.
void ShipRequestReload();
// Makes level the one to load next and asks for the fade and reload; false without an
// Application.
bool ShipSwitchToLevel(const std::string& level);
