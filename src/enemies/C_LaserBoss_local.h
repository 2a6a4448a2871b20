#pragma once
// What the final boss's two source files share: the object lookups and the emitter lists'
// switches. Only C_LaserBoss.cpp and C_LaserBoss_ending.cpp include it.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "enemies/C_LaserBoss.h"

namespace laserboss
{
inline ObjectManager* Objects() { return ObjectManager::Instance(); }

template <typename T>
T* ComponentOf(int object)
{
    return Objects() ? Objects()->GetComponentOf<T>(object) : nullptr;
}

inline void SetActive(const std::vector<int>& objects, bool active)
{
    for (int object : objects)
    {
        if (GameObject* o = Objects()->GetObject(object)) o->active = active;
    }
}

// Only the first list of an emitter group is ever shown.
inline void SetFirstActive(const std::vector<std::vector<int>>& lists, bool active)
{
    if (!lists.empty()) SetActive(lists[0], active);
}
} // namespace laserboss

template <typename T>
T* C_LaserBoss::Named(const char* name)
{
    T* found = laserboss::Objects()->FindComponentOf<T>(name);
    if (!found && std::find(reported.begin(), reported.end(), name) == reported.end())
    {
        reported.push_back(name);
        Console::Warning("LaserBoss : object \"" + std::string(name) + "\" not found");
    }
    return found;
}
