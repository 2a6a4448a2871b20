#pragma once
// PhysicsSetting: the checked reading of a physics setting that must be finite and not
// negative (or positive), shared by every component whose bad value would spoil the motion
// or the octree.
#include <json/value.h>

// Reads config[key] through the checked reader. A value that is not finite, is negative, or
// is zero while zeroAllowed is false keeps value as it was and prints one line:
// PHYSICS: "<object>" <component> "<key>" <read value> must be <rule>, <kept value> kept.
// Returns whether value was set.
bool ReadPhysicsSetting(const Json::Value& config, const char* key, float& value, bool zeroAllowed, int owner,
                        const char* component);
