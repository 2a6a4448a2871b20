#pragma once
// ComponentKeys: checked readers of a component's numbers, shared by the weapons and the
// enemies. A number that is not finite as a 32-bit float (or, where asked, not positive)
// keeps the field; a count outside its bounds is bounded. Either prints one line opening with
// the caller's label and naming the object, the key and the value. Wrong types print the
// checked readers' own line and keep the field.
#include <string>

#include "core/MathTypes.h"

class Component;

// The name of the component's object, "" when none.
std::string OwnerName(const Component& component);
// key into value when finite; positive also refuses values <= 0.
void ReadFiniteKey(const Component& component, const char* label, const char* key, float& value, bool positive = false);
// The same for a Vec3: all three components finite, or the whole value kept.
void ReadFiniteVec3(const Component& component, const char* label, const char* key, Vec3& value);
// key into count, bounded to low..high with one line when outside.
void ReadBoundedCount(const Component& component, const char* label, const char* key, int& count, int low, int high);
