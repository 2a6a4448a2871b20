#pragma once
// WeaponKeys: the checked key readers of the launchers, bullets and missiles, which are not
// C_WeaponBase guns. A number that is not finite as a 32-bit float, or a count outside its
// bounds, prints one line naming the object, the key and the value, and the field keeps its
// value (a count is bounded instead). Wrong types print the checked readers' own line.
#include <string>

class Component;

// key into value when finite as a 32-bit float; positive also refuses values <= 0.
void ReadFiniteKey(const Component& component, const char* key, float& value, bool positive = false);
// key into count, bounded to low..high with one line when outside.
void ReadBoundedCount(const Component& component, const char* key, int& count, int low, int high);
// The name of the component's object, "" when none.
std::string OwnerName(const Component& component);
