#pragma once
// What the hive boss's two source files share: the object lookups and the console label.
// Only C_ShootingBoss.cpp and C_ShootingBoss_attacks.cpp include it.
#include "core/ObjectManager.h"

namespace shootingboss
{
inline constexpr const char* LABEL = "ShootingBoss"; // Opens the boss's console lines

inline ObjectManager* Objects() { return ObjectManager::Instance(); }

template <typename T>
T* ComponentOf(int object)
{
    return Objects() ? Objects()->GetComponentOf<T>(object) : nullptr;
}
} // namespace shootingboss
