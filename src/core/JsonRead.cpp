/*
 * Turns JSON text into documents and checked values. ReadJsonDocument loads a file and passes its
 * text to ParseJson; the Read functions then look up a key with JsonMember and convert it, the
 * single-value ones through ReadMember and a matching JsonTo converter. Types are tested before
 * jsoncpp is asked to convert, and results reach the caller's variable only after that. Mismatches
 * go to ReportWrongType, which takes the name to print from program-wide state: the innermost
 * JsonReadScope or the running ComponentScope.
 */
#include "core/JsonRead.h"

#include <json/reader.h>

#include <climits>
#include <cmath>
#include <exception>

#include "core/Console.h"
#include "core/ObjectManager.h"
#include "platform/Files.h"

namespace
{
// A function-local static is built on first use, so a scope opened during static initialisation
// still finds a constructed string.
std::string& CurrentFile()
{
    static std::string file;
    return file;
}
std::string& CurrentSection()
{
    static std::string section;
    return section;
}

// Bools are not numbers here; converters that accept them test isBool separately.
bool IsNumber(const Json::Value& v) { return v.isInt() || v.isUInt() || v.isDouble() || v.isInt64() || v.isUInt64(); }

// Common body of the keyed readers. The key doubles as the name shown in warnings, and a missing
// or null member returns before convert runs.
template <typename T, typename Convert>
bool ReadMember(const Json::Value& obj, const char* key, T& out, Convert convert)
{
    const Json::Value& v = JsonMember(obj, key);
    if (v.isNull()) return false;
    return convert(v, out, std::string(key));
}

// Writes count consecutive floats from out, so callers passing &out.x rely on the components lying
// in memory in array order. count must not exceed 4, the size of tmp. Surplus elements are
// ignored: [1, 2, 3, 4] read with count 3 gives 1, 2, 3.
bool ToFloats(const Json::Value& v, float* out, int count, const std::string& what, const char* expected)
{
    if (v.isNull()) return false;
    if (!v.isArray() || static_cast<int>(v.size()) < count)
    {
        ReportWrongType(what, expected);
        return false;
    }
    // Elements are collected here first, so a bad third element cannot leave out half overwritten.
    float tmp[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
    {
        const Json::Value& e = v[static_cast<Json::ArrayIndex>(i)];
        if (!IsNumber(e) && !e.isBool())
        {
            ReportWrongType(what, expected);
            return false;
        }
        tmp[i] = e.asFloat();
    }
    for (int i = 0; i < count; ++i) out[i] = tmp[i];
    return true;
}
// The running object's prefab file, and the layer it came from: where its settings are.
std::string RunningObjectSource()
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om ? om->GetObject(ComponentScope::Object()) : nullptr;
    // Falls back to the file scope's name when the running object can't be found.
    if (!o) return CurrentFile();
    return o->layer.empty() ? o->filename : o->filename + " in layer " + o->layer;
}
} // namespace

// The outer names are copied in the initialiser list, before the body overwrites them.
JsonReadScope::JsonReadScope(const std::string& file, const std::string& section)
    : previous(CurrentFile()), previousSection(CurrentSection())
{
    CurrentFile() = file;
    CurrentSection() = section;
    // The depth tells ComponentScope which scope is newer. A component entered at depth 1 is named
    // in warnings until a file scope inside it raises the depth to 2; closing that scope makes the
    // component the source again.
    ++depth;
}
// Puts back what the constructor saw, so scopes must close innermost first, as block locals do.
JsonReadScope::~JsonReadScope()
{
    CurrentFile() = previous;
    CurrentSection() = previousSection;
    --depth;
}
std::string JsonReadScope::Current() { return CurrentFile(); }

bool ParseJson(const std::string& text, Json::Value& root, std::string& errors)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
#pragma GCC diagnostic pop
    try
    {
        // The final false tells jsoncpp not to store comments in the values; they are still
        // accepted in the text.
        if (reader.parse(text.data(), text.data() + text.size(), root, false)) return true;
        errors = reader.getFormattedErrorMessages();
    }
    catch (const std::exception& e)
    {
        // Shaped like the parser's own messages, so callers can print either kind the same way.
        errors = std::string("* ") + e.what() + "\n";
    }
    // A failed parse may have filled part of root.
    root = Json::Value();
    return false;
}

bool ReadJsonDocument(const std::string& path, Json::Value& root, bool parserMessages)
{
    // Cleared up front so that the early returns below also leave root null.
    root = Json::Value();
    std::string text;
    const Files::ReadResult read = Files::ReadFile(path, text, Files::MAX_DOCUMENT_BYTES);
    // Tested before the general failure, which reports every other read problem as a file not
    // found.
    if (read.problem == Files::ReadProblem::TooLarge)
    {
        Console::FileTooLarge(path, Files::MAX_DOCUMENT_BYTES);
        return false;
    }
    if (!read)
    {
        Console::FileNotFound(path);
        return false;
    }
    std::string errors;
    if (ParseJson(text, root, errors)) return true;
    Console::Error("File : " + path + " syntax error");
    if (parserMessages) Console::ErrorText(errors);
    return false;
}

void ReportWrongType(const std::string& what, const char* expected)
{
    // Chosen at the time of the warning: the prefab when a component runs inside the innermost
    // file scope, otherwise that scope's file.
    const std::string file = ComponentScope::NamesSource() ? RunningObjectSource() : CurrentFile();
    Console::Warning("JSON: " + (file.empty() ? std::string() : file + " : ") + "\"" + what + "\" is not " + expected +
                     ", default kept");
    // The first line stays as designers and tests match it; the key's path comes after it.
    if (!ComponentScope::NamesSource() && !CurrentSection().empty())
        Console::Warning("  at " + CurrentSection() + "." + what);
}

const Json::Value& JsonMember(const Json::Value& obj, const char* key)
{
    // A static null gives the missing case something to refer to after the return. A found member
    // is a reference into obj and lives only as long as obj does.
    static const Json::Value null;
    if (!obj.isObject()) return null;
    // find neither inserts a missing key nor throws on an object, and returns a null pointer when
    // the key is absent.
    const Json::Value* found = obj.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

const Json::Value& JsonElement(const Json::Value& arr, Json::ArrayIndex index)
{
    static const Json::Value null;
    if (!arr.isArray() || index >= arr.size()) return null;
    return arr[index];
}

bool JsonToFloat(const Json::Value& v, float& out, const std::string& what)
{
    if (v.isNull()) return false;
    if (!IsNumber(v) && !v.isBool())
    {
        ReportWrongType(what, "a number");
        return false;
    }
    out = v.asFloat();
    return true;
}

bool JsonToInt(const Json::Value& v, int& out, const std::string& what)
{
    if (v.isNull()) return false;
    if (v.isBool())
    {
        out = v.asBool() ? 1 : 0;
        return true;
    }
    if (!IsNumber(v))
    {
        ReportWrongType(what, "an integer");
        return false;
    }
    // Going through double allows the range check before the cast, which would be undefined for a
    // value that does not fit. Fractions are cut towards zero: 2.9 becomes 2 and -2.9 becomes -2,
    // while 3000000000 is refused.
    const double d = v.asDouble();
    if (!std::isfinite(d) || d < double(INT_MIN) || d > double(INT_MAX))
    {
        ReportWrongType(what, "an integer in range");
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool JsonToBool(const Json::Value& v, bool& out, const std::string& what)
{
    if (v.isNull()) return false;
    if (!v.isBool() && !IsNumber(v))
    {
        ReportWrongType(what, "a bool");
        return false;
    }
    // Any non-zero number is true, so 0.5 gives true here although JsonToInt would cut it to 0.
    out = v.isBool() ? v.asBool() : v.asDouble() != 0.0;
    return true;
}

bool JsonToString(const Json::Value& v, std::string& out, const std::string& what)
{
    if (v.isNull()) return false;
    // Stricter than jsoncpp, whose asString would also turn numbers and bools into text.
    if (!v.isString())
    {
        ReportWrongType(what, "a string");
        return false;
    }
    out = v.asString();
    return true;
}

bool JsonToVec3(const Json::Value& v, Vec3& out, const std::string& what)
{
    return ToFloats(v, &out.x, 3, what, "an array of three numbers");
}

bool JsonToVec4(const Json::Value& v, Vec4& out, const std::string& what)
{
    return ToFloats(v, &out.x, 4, what, "an array of four numbers");
}

bool JsonToQuat(const Json::Value& v, Quat& out, const std::string& what)
{
    return ToFloats(v, &out.x, 4, what, "an array of four numbers");
}

bool ReadFloat(const Json::Value& obj, const char* key, float& out) { return ReadMember(obj, key, out, JsonToFloat); }
bool ReadInt(const Json::Value& obj, const char* key, int& out) { return ReadMember(obj, key, out, JsonToInt); }
bool ReadBool(const Json::Value& obj, const char* key, bool& out) { return ReadMember(obj, key, out, JsonToBool); }
bool ReadString(const Json::Value& obj, const char* key, std::string& out)
{
    return ReadMember(obj, key, out, JsonToString);
}
bool ReadVec3(const Json::Value& obj, const char* key, Vec3& out) { return ReadMember(obj, key, out, JsonToVec3); }
bool ReadVec3Padded(const Json::Value& obj, const char* key, Vec3& out)
{
    const Json::Value& v = JsonMember(obj, key);
    if (v.isNull()) return false;
    const char* expected = "an array of numbers";
    if (!v.isArray())
    {
        ReportWrongType(key, expected);
        return false;
    }
    Vec3 tmp(0.0f, 0.0f, 0.0f);
    // Elements past the third are neither read nor type-checked.
    for (Json::ArrayIndex i = 0; i < 3 && i < v.size(); ++i)
    {
        const Json::Value& e = v[i];
        // Leaves the 0 already in tmp: [1, null, 3] gives (1, 0, 3), and an empty array gives (0,
        // 0, 0).
        if (e.isNull()) continue;
        if (!IsNumber(e) && !e.isBool())
        {
            ReportWrongType(key, expected);
            return false;
        }
        tmp[static_cast<int>(i)] = e.asFloat();
    }
    out = tmp;
    return true;
}

bool ReadVec4(const Json::Value& obj, const char* key, Vec4& out) { return ReadMember(obj, key, out, JsonToVec4); }
bool ReadQuat(const Json::Value& obj, const char* key, Quat& out) { return ReadMember(obj, key, out, JsonToQuat); }

bool ReadStringList(const Json::Value& obj, const char* key, std::vector<std::string>& out)
{
    const Json::Value& v = JsonMember(obj, key);
    if (v.isNull()) return false;
    if (!v.isArray())
    {
        ReportWrongType(key, "an array of strings");
        return false;
    }
    // Cleared only once the value is known to be an array, so a wrong type keeps the caller's
    // list, while [] empties it and returns true.
    out.clear();
    for (Json::ArrayIndex i = 0; i < v.size(); ++i)
    {
        std::string s;
        // Skipped elements close up, so positions can shift: ["a", 5, "b"] gives a, b and a
        // warning naming element [1]. A null element is dropped silently.
        if (JsonToString(v[i], s, std::string(key) + "[" + std::to_string(i) + "]")) out.push_back(s);
    }
    return true;
}

bool ReadBoolList(const Json::Value& obj, const char* key, std::vector<bool>& out)
{
    const Json::Value& v = JsonMember(obj, key);
    if (v.isNull()) return false;
    if (!v.isArray())
    {
        ReportWrongType(key, "an array of bools");
        return false;
    }
    out.clear();
    for (Json::ArrayIndex i = 0; i < v.size(); ++i)
    {
        bool b = false;
        // Numbers convert as well: [true, null, 0] gives true, false, with the null left out.
        if (JsonToBool(v[i], b, std::string(key) + "[" + std::to_string(i) + "]")) out.push_back(b);
    }
    return true;
}
