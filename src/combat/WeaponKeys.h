#pragma once
// WeaponKeys: the checked key readers of the launchers, bullets and missiles, which are not
// C_WeaponBase guns: the shared readers, with lines that open with "Weapon".
#include "core/ComponentKeys.h"

// key into value when finite as a 32-bit float; positive also refuses values <= 0.
inline void ReadFiniteKey(const Component& component, const char* key, float& value, bool positive = false)
{
    ReadFiniteKey(component, "Weapon", key, value, positive);
}
// key into count, bounded to low..high with one line when outside.
inline void ReadBoundedCount(const Component& component, const char* key, int& count, int low, int high)
{
    ReadBoundedCount(component, "Weapon", key, count, low, high);
}
