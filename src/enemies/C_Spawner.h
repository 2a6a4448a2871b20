#pragma once
// C_Spawner: component type 78, key "Spawner". A stock of "count" objects made from the
// prefab "json" + ".json" while the level loads, each named the spawner's name, json, a blank
// and its number, and kept inactive; Spawn releases free (inactive) ones. The stock is loaded
// at once, whether the level's pass is running or not, so every stocked object is ready
// before the level starts. "count" is bounded to 0..MAX_STOCK with one line.
// Portals and triggers arrive with the enemies.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Spawner : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Spawner;
    static constexpr int MAX_STOCK = 1024;

    void Load() override;
    void Unload() override { spawnObjects.clear(); }

    // Walks the stock in order and releases each inactive object: its sound stopped and
    // cleared, the object activated, its components initialised again (Initialize, then
    // PostInitialize), and placed at the spawner's position + spawnOffset; stops after n
    // (n <= 0 releases every free one). Answers the released objects in that order.
    std::vector<int> Spawn(int n);

    int count = 10;                // "count": objects in stock
    std::string json;              // "json": prefab file name without ".json"
    Vec3 spawnOffset;              // "spawnOffset": from the spawner's position
    std::vector<int> spawnObjects; // The stocked objects in creation order; active ones are out
    bool alwaysActive = false;     // "alwaysActive": kept with the settings

    // [SECTION] Started by the mission's tasks and by triggers; the release arrives with the enemies.
    void Trigger() { triggered = true; }
    bool triggered = false; // Trigger was called
    // [END SECTION]

private:
    void Place(int object);
};
