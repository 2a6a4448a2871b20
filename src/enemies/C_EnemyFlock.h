#pragma once
// C_EnemyFlock: component type 23, key "EnemyFlock" in data files.
// An enemy, boss or hazard component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_EnemyFlock : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_EnemyFlock;

    int flockObject = -1; // The member object: its instance records are the swarm's members

    // [SECTION] Woken by the mission's tasks: the object set active, Initialize run again and this set.
    bool bSpawn = false; // The swarm spawns its members
    // [END SECTION]
};
