#pragma once
// C_Trigger: component type 4, key "Trigger". A sphere in world space ("position", not
// relative to its object) that waits for one named object, normally the ship, to come
// strictly inside it, during any task or only during the tasks it lists. Then it activates
// its own object (the object alone, not its group members), starts that object's spawner if
// it has one and runs its named action. It tests every frame, active or not, so a hidden
// object can reveal itself. A one-shot trigger fires once per level start; a persistent one
// fires in every frame the target is inside. A target that matches no object at level start
// is reported once and the trigger never fires; an unknown action is the registry's line.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Trigger : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Trigger;

    void Load() override;
    void Initialize() override; // Finds the target and re-arms
    void UpdateAlways(float dt) override;

    Vec3 position;                  // Centre of the sphere, world; "position"
    float radius = 10000.0f;        // "radius"
    bool persistent = false;        // Fires again while the target stays inside; "persistent"
    std::string function;           // Action run on firing; "function"
    std::string target;             // Name of the object that sets it off; "target"
    int targetIndex = -1;           // That object, -1 none
    float radiusSquared = 0.0f;     // radius * radius
    std::vector<std::string> tasks; // Task names it may fire during, empty for any; "tasks"
    bool fired = false;             // A one-shot trigger has fired this level
};
