#include "core/ActionRegistry.h"

#include "audio/AudioActions.h"
#include "core/Console.h"

namespace
{
ActionRegistry* instance = nullptr;

// The names whose bodies are the sound's: registered here so that every name exists, then
// replaced by RegisterAudioActions.
const char* const SOUND_ACTIONS[] = {
    "ChangeBackgroundMusic", "ChangeToActionBackgroundMusic", "ChangeToEndBackgroundMusic",
    "ChangeToLoopBackgroundMusic", "ChangeToLoseBackgroundMusic", "RaceBoost", "RaceRing", "RaceStart", "RaceEnd",
    "ChangeToBossMusic", "ChangeToBossEndMusic", "EnemyWaveDetected",
    "TurnOnLayer2", "TurnOnLayer3", "TurnOnLayer4", "TurnOnLayer5", "TurnOnLayer6", "TurnOnLayer7", "TurnOnLayer8",
    "TurnOnLayer9", "TurnOffLayer2", "TurnOffLayer3", "TurnOffLayer4", "TurnOffLayer5", "TurnOffLayer6",
    "TurnOffLayer7", "TurnOffLayer8", "TurnOffLayer9", "TurnOffAllLayers", "CoreCell1", "CoreCell3",
    "TurnOnCityLayer1", "TurnOnCityLayer2", "TurnOnCityLayer3", "TurnOffCityLayer1", "TurnOffCityLayer2",
    "TurnOffCityLayer3", "TurnOffAllCityLayers",
};
} // namespace

ActionRegistry::ActionRegistry() { instance = this; }

ActionRegistry::~ActionRegistry()
{
    if (instance == this) instance = nullptr;
}

ActionRegistry* ActionRegistry::Instance() { return instance; }

void ActionRegistry::Register(const std::string& name, Action action) { actions[name] = std::move(action); }

bool ActionRegistry::Has(const std::string& name) const { return actions.count(name) != 0; }

const ActionRegistry::Action* ActionRegistry::Find(const std::string& name) const
{
    const auto found = actions.find(name);
    return (found == actions.end() || !found->second) ? nullptr : &found->second;
}

bool ActionRegistry::Invoke(const std::string& name) const
{
    const Action* action = Find(name);
    if (!action)
    {
        Console::Once("unknown action " + name, "Action : " + name + " not found");
        return false;
    }
    (*action)();
    return true;
}

ActionRegistry::Action NotBuiltYet(const std::string& name)
{
    return [name] { Console::Once("action not built " + name, "Action : " + name + " not built yet"); };
}

void RegisterActions(ActionRegistry& registry)
{
    const ActionRegistry::Action nothing = [] {};
    registry.Register("", nothing);
    registry.Register("Default", nothing);
    registry.Register("Test", nothing);
    for (const char* name : SOUND_ACTIONS) registry.Register(name, NotBuiltYet(name));
    RegisterMenuActions(registry);
    RegisterAudioActions(registry);
}
