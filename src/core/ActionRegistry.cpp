#include "core/ActionRegistry.h"

#include "audio/AudioActions.h"

namespace
{
ActionRegistry* instance = nullptr;
} // namespace

ActionRegistry::ActionRegistry() { instance = this; }

ActionRegistry::~ActionRegistry()
{
    if (instance == this) instance = nullptr;
}

ActionRegistry* ActionRegistry::Instance() { return instance; }

void ActionRegistry::Register(const std::string& name, Action action) { actions[name] = std::move(action); }

bool ActionRegistry::Has(const std::string& name) const { return actions.count(name) != 0; }

bool ActionRegistry::Invoke(const std::string& name) const
{
    const auto found = actions.find(name);
    if (found == actions.end() || !found->second) return false;
    found->second();
    return true;
}

void RegisterActions(ActionRegistry& registry)
{
    const ActionRegistry::Action nothing = [] {};
    registry.Register("", nothing);
    registry.Register("Default", nothing);
    registry.Register("Test", nothing);
    RegisterAudioActions(registry);
}
