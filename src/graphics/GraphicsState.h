#pragma once
// GraphicsState: the two facts of the Application's run state that the effects act on. The
// effects read them here only, so one graphics file below the composition root knows the
// Application.
#include <string>

// The level file the Application loads or runs (for example "MainMenu.json"); "" without one.
std::string RunningLevelFile();
// Whether the pause screen is up: emitters, trails and fields hold still while it is.
bool PauseScreenUp();
