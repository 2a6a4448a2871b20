#pragma once
// Helpers shared by the LevelManager's own sources; no other folder includes this file.
#include <json/value.h>

#include <string>

#include "core/Console.h"
#include "core/JsonRead.h"

namespace level_local
{
// False with one line (in the checked readers' wording) when v holds a value that is not
// of the expected kind; true for null and for the right kind.
inline bool ExpectKind(const Json::Value& v, bool rightKind, const std::string& what, const char* expected)
{
    if (v.isNull() || rightKind) return true;
    const std::string file = JsonReadScope::Current();
    Console::Warning("JSON: " + (file.empty() ? std::string() : file + " : ") + "\"" + what + "\" is not " +
                     expected + ", default kept");
    return false;
}

// The document's top level, or null with a line when it is not an object.
inline Json::Value ObjectRoot(const Json::Value& root)
{
    if (root.isNull() || root.isObject()) return root;
    const std::string file = JsonReadScope::Current();
    Console::Warning("JSON: " + file + " : the top level is not an object, default kept");
    return Json::Value();
}

// A string member (missing, null or wrong type: fallback, the last with a line).
inline std::string StringMember(const Json::Value& obj, const char* key, const std::string& fallback = "")
{
    std::string out = fallback;
    ReadString(obj, key, out);
    return out;
}
} // namespace level_local
