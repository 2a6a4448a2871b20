#pragma once
// LauncherRecords: the homing launchers' bounds-checked access to one missile of an instanced
// missile object (its record, its body) and its retirement, by object and record index. Each
// answers null or does nothing for an object without the component or an index out of range.
// FrameSweep is what a missile's strike tests sweep: the body's whole move this frame, at
// least one 1/60 s step, so that a missile at a low frame rate cannot jump past its target.
#include <algorithm>

#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "physics/C_RigidBodyInstance.h"

namespace launcher
{
template <typename T>
T* ComponentOf(int object)
{
    return ObjectManager::Instance()->GetComponentOf<T>(object);
}

inline InstanceTransform* Record(int object, int k)
{
    C_TransformInstance* records = ComponentOf<C_TransformInstance>(object);
    if (!records || k < 0 || static_cast<size_t>(k) >= records->instances.size()) return nullptr;
    return &records->instances[static_cast<size_t>(k)];
}

inline InstanceBody* Body(int object, int k)
{
    C_RigidBodyInstance* bodies = ComponentOf<C_RigidBodyInstance>(object);
    if (!bodies || k < 0 || static_cast<size_t>(k) >= bodies->bodies.size()) return nullptr;
    return &bodies->bodies[static_cast<size_t>(k)];
}

// Retires the record through the object's burst when it has one (DeactivateInstance).
inline void Retire(int object, int k)
{
    if (C_TransformInstance* records = ComponentOf<C_TransformInstance>(object)) records->DeactivateInstance(k);
}
inline Vec3 FrameSweep(const InstanceBody& body, float dt)
{
    return body.velocity * std::max(1.0f, dt * TICKS_PER_SECOND);
}
} // namespace launcher
