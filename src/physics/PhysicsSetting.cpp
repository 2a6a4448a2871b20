/*
 * Reads one numeric setting into a local copy, stores it only if it passes the range check, and
 * otherwise logs a warning that names the owner, the rejected number and the value kept.
 */
#include "physics/PhysicsSetting.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/Console.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"

namespace
{
std::string FormatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace

bool ReadPhysicsSetting(const Json::Value& config, const char* key, float& value, bool zeroAllowed, int owner,
                        const char* component)
{
    // Starts from the current value so that value itself stays untouched until the check has
    // passed.
    float read = value;
    if (!ReadFloat(config, key, read)) return false;
    const bool usable = std::isfinite(read) && (zeroAllowed ? read >= 0.0f : read > 0.0f);
    if (usable)
    {
        value = read;
        return true;
    }
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* object = om ? om->GetObject(owner) : nullptr;
    // Without a manager or object, the warning falls back to the owner's index.
    const std::string name = object ? object->name : std::to_string(owner);
    Console::Warning("PHYSICS: \"" + name + "\" " + component + " \"" + key + "\" " +
                     FormatNumber(JsonMember(config, key).asDouble()) + " must be " +
                     (zeroAllowed ? "finite and not negative, " : "positive and finite, ") + FormatNumber(value) +
                     " kept");
    return false;
}
