/*
 * Reads counts from JSON and forces them into 0..MAX_INSTANCE_COUNT, warning when a value had to
 * change.
 */
#include "core/InstanceCount.h"

#include <algorithm>
#include <string>

#include "core/Console.h"
#include "core/JsonRead.h"

void ReadInstanceCount(const Json::Value& config, const char* componentKey, int& count)
{
    ReadBoundedCount(config, componentKey, "maxcount", count);
}

void ReadBoundedCount(const Json::Value& config, const char* componentKey, const char* key, int& count)
{
    ReadInt(config, key, count);
    // The caller's default is checked too, since ReadInt leaves it in count when the key is
    // missing: -5 becomes 0.
    if (count >= 0 && count <= MAX_INSTANCE_COUNT) return;
    const int bounded = std::clamp(count, 0, MAX_INSTANCE_COUNT);
    Console::Warning(std::string(componentKey) + ": \"" + key + "\" " + std::to_string(count) + " outside 0.." +
                     std::to_string(MAX_INSTANCE_COUNT) + ", using " + std::to_string(bounded));
    count = bounded;
}
