#pragma once
// ActionRegistry: the one table that turns an action name from data (a button's "fnClicked",
// a trigger's "function", a task's "functions") into code. Names map to callbacks without
// arguments; an unknown name does nothing.
#include <functional>
#include <map>
#include <string>

class ActionRegistry
{
public:
    using Action = std::function<void()>;

    ActionRegistry();
    ~ActionRegistry();
    ActionRegistry(const ActionRegistry&) = delete;
    ActionRegistry& operator=(const ActionRegistry&) = delete;

    static ActionRegistry* Instance();

    void Register(const std::string& name, Action action);
    bool Has(const std::string& name) const;
    // Runs the action of name; false (nothing run) when no action has that name.
    bool Invoke(const std::string& name) const;
    int Count() const { return static_cast<int>(actions.size()); }

private:
    std::map<std::string, Action> actions; // Byte order of the names
};

// Enters every named action of the game.
void RegisterActions(ActionRegistry& registry);
