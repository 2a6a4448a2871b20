/*
 * Turns vectors into JSON arrays of reals, and thins a finished object by removing the members
 * that match a reference object. SameAsPrototype decides each match and calls itself for array
 * elements.
 */
#include "core/JsonWrite.h"

#include <cmath>
#include <string>

#include "core/JsonRead.h"

namespace
{
// Reals that agree to 1/10000 after truncation count as equal, as the editor has always compared them.
constexpr double COMPARE_SCALE = 10000.0;
} // namespace

Json::Value Vec3ToJson(const Vec3& v)
{
    Json::Value out(Json::arrayValue);
    for (int i = 0; i < 3; ++i) out.append(static_cast<double>(v[i]));
    return out;
}

bool SameAsPrototype(const Json::Value& value, const Json::Value& reference)
{
    if (value.isDouble() && reference.isNumeric())
    {
        return std::trunc(value.asDouble() * COMPARE_SCALE) == std::trunc(reference.asDouble() * COMPARE_SCALE);
    }
    if (value.isArray() && reference.isArray() && value.size() == reference.size())
    {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
        {
            if (!SameAsPrototype(value[i], reference[i])) return false;
        }
        return true;
    }
    // Objects land here too, so reals nested inside one are compared exactly; arrays of different
    // length come out unequal.
    return value == reference;
}

void DropUnchanged(Json::Value& out, const Json::Value& reference)
{
    if (!out.isObject()) return;
    // getMemberNames returns a copy of the keys, so removing members does not disturb the loop.
    for (const std::string& key : out.getMemberNames())
    {
        if (SameAsPrototype(out[key], JsonMember(reference, key.c_str()))) out.removeMember(key);
    }
}
