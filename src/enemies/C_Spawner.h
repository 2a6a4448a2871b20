#pragma once
// C_Spawner: component type 78, key "Spawner" in data files.
// An enemy, boss or hazard component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_Spawner : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Spawner;

    std::vector<int> spawnObjects; // The stocked objects in creation order; active ones are out

    // [SECTION] Started by the mission's tasks and by triggers; the release arrives with the enemies.
    void Trigger() { triggered = true; }
    bool triggered = false; // Trigger was called
    // [END SECTION]
};
