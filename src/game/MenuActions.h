#pragma once
// The named actions of the menus, the level launches and the options. A screen is the set
// of button objects whose tag contains its name; showing or hiding it sets their active
// flag. Objects an action names that the running level lacks are skipped. The Application
// registers these before the sound's own (audio/AudioActions.h).
class ActionRegistry;

void RegisterMenuActions(ActionRegistry& registry);
