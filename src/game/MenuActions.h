#pragma once
// The named actions of the menus, the level launches and the options. A screen is the set
// of button objects whose tag contains its name; showing or hiding it sets their active
// flag. Objects an action names that the running level lacks are skipped. The Application
// registers these before the sound's own (audio/AudioActions.h). The volume actions also
// step the options screen's bars, which move even where the volume is at its limit.
#include <string>

#include "core/Window.h"

class ActionRegistry;

void RegisterMenuActions(ActionRegistry& registry);

// The resolution label, width " x " height: the fixed sizes, or the window's own for the screen's.
std::string ResolutionLabel(const Window& window, Resolution index);
