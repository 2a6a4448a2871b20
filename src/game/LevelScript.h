#pragma once
// LevelScript: the per-level scripted sequence, chosen by level file name at every load and
// called once a frame after the mission. "Level_Rift.json" (the opening events and the pull
// into the rift), "Level_City.json" and "Level_Hive.json" (the power-up column after a weapon
// unlock) and "Level_Core.json" (the column and the ending after the final boss) have one;
// any other level gets an empty function. Each script keys its events on the current task's
// name and measures each event with its own clock, which runs on scaled time only in the
// frames its event runs. All state lives in the returned function, so nothing survives the
// next load. A named object or component that the level lacks makes its step do nothing.
#include <functional>
#include <string>

using LevelScript = std::function<void(float dt)>;

// Runs the level's set-up (the Rift and Core levels make their overlays and actors here,
// after the level's objects are loaded and before they start) and returns its script.
LevelScript SetUpLevelScript(const std::string& levelFile);

// A script's hand-over: empties the level's and the editor's layer lists and asks for the fade
// to level. A level outside the campaign list (and not the main menu) is reported and the
// main menu is loaded instead.
void ScriptSwitchToLevel(const std::string& level);
