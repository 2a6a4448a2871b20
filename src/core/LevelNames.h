#pragma once
// LevelNames: the level files the engine itself names, for every layer that asks which level
// runs.

// The start-up level: loaded like a level, but not part of the campaign, never saved as
// progress, and without a pause.
inline constexpr const char* MAIN_MENU_LEVEL = "MainMenu.json";
