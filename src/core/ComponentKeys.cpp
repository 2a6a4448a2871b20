/*
 * Reads numbers from a component's config into a local copy first and stores them in the caller's
 * field only once checked, so a refused value never reaches it. Refused floats and vectors keep
 * the old value, while counts are clamped and stored.
 */
#include "core/ComponentKeys.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Component.h"
#include "core/Console.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"

namespace
{
// A value as the data wrote it (1e39 stays 1e+39, not inf); an array's numbers with blanks.
std::string ValueText(const Json::Value& value)
{
    std::ostringstream text;
    if (value.isArray())
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) text << (i ? " " : "") << value[i].asDouble();
    else text << value.asDouble();
    return text.str();
}

void ReportKept(const Component& component, const char* label, const char* key, const char* why,
                const std::string& kept)
{
    // The value is read from config again because the float copy may already have overflowed to
    // inf.
    Console::Warning(std::string(label) + " : \"" + OwnerName(component) + "\" key \"" + key + "\" value " +
                     ValueText(JsonMember(component.config, key)) + why + ", kept " + kept);
}
} // namespace

std::string OwnerName(const Component& component)
{
    const GameObject* self = component.Owner();
    return self ? self->name : std::string();
}

void ReadFiniteKey(const Component& component, const char* label, const char* key, float& value, bool positive)
{
    float read = value;
    if (!ReadFloat(component.config, key, read)) return;
    // 1e39 becomes inf as a float and is refused; with positive set, 0 and -2 are refused as well.
    if (std::isfinite(read) && (!positive || read > 0.0f)) value = read;
    else ReportKept(component, label, key, positive ? " is not positive" : " is not finite", std::to_string(value));
}

void ReadFiniteVec3(const Component& component, const char* label, const char* key, Vec3& value)
{
    Vec3 read = value;
    if (!ReadVec3(component.config, key, read)) return;
    // One bad component refuses all three, so the field never mixes old and new values.
    if (std::isfinite(read.x) && std::isfinite(read.y) && std::isfinite(read.z)) value = read;
    else
        ReportKept(component, label, key, " is not finite",
                   std::to_string(value.x) + " " + std::to_string(value.y) + " " + std::to_string(value.z));
}

void ReadBoundedCount(const Component& component, const char* label, const char* key, int& count, int low, int high)
{
    int read = count;
    if (!ReadInt(component.config, key, read)) return;
    // Needs low <= high. With bounds 0 to 50, a read of 70 stores 50 and warns, while 50 itself
    // passes silently.
    count = std::clamp(read, low, high);
    if (count == read) return;
    Console::Warning(std::string(label) + " : \"" + OwnerName(component) + "\" key \"" + key + "\" value " +
                     std::to_string(read) + " bounded to " + std::to_string(count));
}
