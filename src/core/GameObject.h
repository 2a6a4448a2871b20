#pragma once
// GameObject: a record that ties components together. It holds one slot per component
// class naming its component of that class (-1 = none). Objects are never removed while a
// level runs: destroying one deactivates it (after its C_Destroy burst, if it has one);
// all objects are freed together when the level is cleared.
// References between objects are indices into the ObjectManager's object list.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentType.h"

class GameObject
{
public:
    GameObject(std::string name, int index, std::string filename, std::string tag, std::string groupName,
               std::string layer);

    // Deactivates the object, or starts its C_Destroy burst; a group member takes every
    // member of its group instance with it. Does nothing when pending or inactive.
    void Destroy();
    void Activate();   // Active, not pending; the same for the direct members
    void Deactivate(); // Inactive, not pending; the same for the direct members

    void LoadComponents();       // Load on each of its components, in ComponentType order
    void InitializeComponents(); // Initialize on each, then PostInitialize on each

    bool HasComponent(int type) const { return IsComponentTypeValid(type) && componentSlots[type] != -1; }
    int Slot(int type) const { return IsComponentTypeValid(type) ? componentSlots[type] : -1; }

    bool pendingDestroy = false;                  // A destruction burst is running for this object
    bool active = true;                           // Takes part in the Update and LateUpdate passes
    int index = 0;                                // Own index in the object list
    std::string name;                             // "Name"; the key of ObjectManager::FindObject
    std::string filename;                         // The prefab file the object was made from
    std::string tag;                              // "Tag"; tested by substring ("dontsave", "NPC", ...)
    std::string groupName;                        // For a group member, its root's name
    std::string layer;                            // The layer file it came from ("" for objects made by code)
    int groupRoot = -1;                           // For a group member, the root's object index
    std::vector<int> members;                     // For a group root, its members' indices in creation order
    int16_t componentSlots[COMPONENT_TYPE_COUNT]; // Pool index per ComponentType, -1 = none
};
