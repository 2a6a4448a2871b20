#pragma once
// ActionRegistry: the one table that turns an action name from data (a button's "fnClicked",
// a trigger's "function", a task's "functions") into code. Names map to callbacks without
// arguments; lookup is exact and case-sensitive. An unknown name runs nothing and prints one
// line per name; nothing is ever thrown. A name whose body belongs to a part of the game
// not built yet is registered all the same and says so once when run.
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

// The action body for a name whose work is not built yet: says so once, does nothing else.
ActionRegistry::Action NotBuiltYet(const std::string& name);
