#pragma once
// EnemyKeys: the checked key readers of the swarm, the boundary and the ambient props. A
// number that is not finite as a 32-bit float keeps the field and prints one line naming the
// component key, the object, the key and the value; a count outside its bounds is bounded,
// with one line. Wrong types print the checked readers' own line and keep the field.
#include <string>

#include "core/MathTypes.h"

class Component;

// key of the component's config into value when finite.
void ReadFiniteSetting(const Component& component, const char* componentKey, const char* key, float& value);
// The same for a Vec3: all three components finite, or the whole value kept.
void ReadFiniteVec3(const Component& component, const char* componentKey, const char* key, Vec3& value);
// key into count, bounded to low..high with one line when outside.
void ReadCountSetting(const Component& component, const char* componentKey, const char* key, int& count, int low,
                      int high);
// The name of the component's object, "" when none.
std::string ObjectNameOf(const Component& component);
