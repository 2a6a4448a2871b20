/*
 * Keeps the actions in a map by name and runs them on request, reached through a pointer that the
 * latest constructed registry sets.
 */
#include "core/ActionRegistry.h"

#include "core/Console.h"

namespace
{
ActionRegistry* instance = nullptr;
} // namespace

ActionRegistry::ActionRegistry() { instance = this; }

ActionRegistry::~ActionRegistry()
{
    // An older registry dying after a newer one was built must leave the newer one's pointer in
    // place.
    if (instance == this) instance = nullptr;
}

ActionRegistry* ActionRegistry::Instance() { return instance; }

void ActionRegistry::Register(const std::string& name, Action action) { actions[name] = std::move(action); }

bool ActionRegistry::Has(const std::string& name) const { return actions.count(name) != 0; }

bool ActionRegistry::Invoke(const std::string& name) const
{
    const auto found = actions.find(name);
    // An empty callback counts as unknown, because calling an empty std::function throws.
    if (found == actions.end() || !found->second)
    {
        Console::Once("unknown action " + name, "Action : " + name + " not found");
        return false;
    }
    found->second();
    return true;
}

ActionRegistry::Action NotBuiltYet(const std::string& name)
{
    return [name] { Console::Once("action not built " + name, "Action : " + name + " not built yet"); };
}
