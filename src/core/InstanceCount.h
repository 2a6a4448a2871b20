#pragma once
// InstanceCount: the record count of an instanced object's per-instance lists, read from
// "maxcount" and kept within 0..MAX_INSTANCE_COUNT, and other counts from data held to the
// same bounds.
#include <json/value.h>

constexpr int MAX_INSTANCE_COUNT = 100000; // Records per object; far beyond any level's need

// Reads "maxcount" of config into count when present; a value outside the bounds is
// clamped with one line naming the component key.
void ReadInstanceCount(const Json::Value& config, const char* componentKey, int& count);
// The same for another key of config.
void ReadBoundedCount(const Json::Value& config, const char* componentKey, const char* key, int& count);
