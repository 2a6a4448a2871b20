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
    ReportWrongType(what, expected);
    return false;
}

// The document's top level, or null with a line when it is not an object. The result
// refers to root (or to a null that lives forever), so it lasts as long as root does.
inline const Json::Value& ObjectRoot(const Json::Value& root)
{
    static const Json::Value null;
    if (root.isNull() || root.isObject()) return root;
    Console::Warning("JSON: " + JsonReadScope::Current() + " : the top level is not an object, default kept");
    return null;
}

// A string member (missing, null or wrong type: fallback, the last with a line).
inline std::string StringMember(const Json::Value& obj, const char* key, const std::string& fallback = "")
{
    std::string out = fallback;
    ReadString(obj, key, out);
    return out;
}
} // namespace level_local
