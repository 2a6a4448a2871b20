/*
 * Takes one number at a time from a component's JSON config into the caller's field, through a
 * local copy, so a refused value never reaches the field. When the underlying read reports
 * failure, both readers return and leave the field as it was.
 */
#include "weapons/WeaponKeys.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Component.h"
#include "core/Console.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"

namespace
{
// A number as the data wrote it (1e39 stays 1e+39, not inf).
std::string ValueText(const Json::Value& value)
{
    std::ostringstream text;
    text << value.asDouble();
    return text.str();
}
} // namespace

std::string OwnerName(const Component& component)
{
    const GameObject* self = component.Owner();
    return self ? self->name : std::string();
}

void ReadFiniteKey(const Component& component, const char* key, float& value, bool positive)
{
    float read = value;
    if (!ReadFloat(component.config, key, read)) return;
    // With positive set, 0 and -2 are refused; without it both are stored.
    if (std::isfinite(read) && (!positive || read > 0.0f))
    {
        value = read;
        return;
    }
    // The value is printed from the config again because read may already have overflowed to
    // infinity.
    Console::Warning("Weapon : \"" + OwnerName(component) + "\" key \"" + key + "\" value " +
                     ValueText(JsonMember(component.config, key)) + (positive ? " is not positive" : " is not finite") +
                     ", kept " + std::to_string(value));
}

void ReadBoundedCount(const Component& component, const char* key, int& count, int low, int high)
{
    int read = count;
    if (!ReadInt(component.config, key, read)) return;
    // std::clamp needs low <= high. With bounds 1 and 8, a 12 is stored as 8 and reported, while a
    // 5 is stored silently.
    count = std::clamp(read, low, high);
    if (count == read) return;
    Console::Warning("Weapon : \"" + OwnerName(component) + "\" key \"" + key + "\" value " + std::to_string(read) +
                     " bounded to " + std::to_string(count));
}
