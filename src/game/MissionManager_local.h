#pragma once
// Helpers shared by the mission's flow and its display: objects and components by index,
// each answering null (or doing nothing) for an index that names no object.
#include <string>

#include "core/MathTypes.h"
#include "core/ObjectManager.h"

namespace mission_local
{
inline constexpr const char* CHASE_CAMERA_OBJECT = "Character_Camera";
inline const Vec3 CONVERT_MARKER_LIFT{0.0f, 2400.0f, 0.0f}; // Above an unconverted module

inline GameObject* ObjectAt(int index)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetObject(index) : nullptr;
}

inline int IndexOf(const std::string& name)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->FindObjectIndex(name) : -1;
}

template <typename T>
T* ComponentOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<T>(object) : nullptr;
}

template <typename T>
T* ComponentOf(const std::string& name)
{
    return ComponentOf<T>(IndexOf(name));
}

inline bool IsActive(int object)
{
    const GameObject* o = ObjectAt(object);
    return o && o->active;
}

inline void SetActive(int object, bool active)
{
    if (GameObject* o = ObjectAt(object)) o->active = active;
}

// The object's transform position; false without an object or a transform.
bool PositionOf(int object, Vec3& out);
} // namespace mission_local
