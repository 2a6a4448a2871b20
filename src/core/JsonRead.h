#pragma once
// Checked JSON readers. jsoncpp throws on a type mismatch (asFloat of a string, operator[]
// on a number) and on a document nested too deep; game data must never stop the game, so
// every document is parsed by ParseJson and every read of a data value goes through these.
// Each reader takes the value when jsoncpp can convert it, otherwise keeps the caller's
// default and prints one line naming the file and key. A missing or null key keeps the
// default silently. No exception leaves a reader.
#include <json/value.h>

#include <string>
#include <vector>

#include "core/MathTypes.h"

// Names the file whose values are being read, for the lines the readers print, and the
// section of it ("levelattribute") when the values are a member's: a wrong type is then
// followed by the line "  at <section>.<key>". Scopes nest; the innermost one names both.
class JsonReadScope
{
public:
    explicit JsonReadScope(const std::string& file, const std::string& section = std::string());
    ~JsonReadScope();
    JsonReadScope(const JsonReadScope&) = delete;
    JsonReadScope& operator=(const JsonReadScope&) = delete;

    static std::string Current();        // "" outside every scope
    static int Depth() { return depth; } // Scopes open, 0 outside every scope

private:
    std::string previous;        // Restored on destruction
    std::string previousSection; // Restored on destruction
    inline static int depth = 0; // Scopes open
};

// The object whose component code runs, set by the component passes and the immediate
// steps around each call. The readers' lines name its prefab file (and layer) when it was
// entered after the innermost JsonReadScope; the prefab loader asks it which object wants
// a prefab. Cheap: two ints saved and restored.
class ComponentScope
{
public:
    explicit ComponentScope(int object) : previousObject(current), previousDepth(currentDepth)
    {
        current = object;
        currentDepth = JsonReadScope::Depth();
    }
    ~ComponentScope()
    {
        current = previousObject;
        currentDepth = previousDepth;
    }
    ComponentScope(const ComponentScope&) = delete;
    ComponentScope& operator=(const ComponentScope&) = delete;

    static int Object() { return current; } // -1 outside every component call
    // True when the running object, not a file scope, is what the readers should name.
    static bool NamesSource() { return current >= 0 && currentDepth >= JsonReadScope::Depth(); }

private:
    inline static int current = -1;     // The innermost running component's owner
    inline static int currentDepth = 0; // JsonReadScope::Depth() when it was entered
    int previousObject;                 // Restored on destruction
    int previousDepth;
};

// Parses a whole document the way the game always has: comments allowed, any top-level
// value. False with the parser's messages in errors and root null when the text is not
// JSON, too deep nesting included. Prints nothing: the caller names the file.
bool ParseJson(const std::string& text, Json::Value& root, std::string& errors);

// Reads the document at path, within the platform's document size bound, and parses it.
// On failure root is null and one line says why: not found, too large, or a syntax error
// (then the parser's messages on a line of their own when parserMessages is set).
bool ReadJsonDocument(const std::string& path, Json::Value& root, bool parserMessages);

// Prints the line every checked reader prints for a value of the wrong kind:
// JSON: <file> : "<what>" is not <expected>, default kept (no file part outside every scope),
// and within a section, "  at <section>.<what>".
void ReportWrongType(const std::string& what, const char* expected);

// Safe member access: the member when obj is an object that has it, else null.
const Json::Value& JsonMember(const Json::Value& obj, const char* key);
// Safe element access: the element when arr is an array with that index, else null.
const Json::Value& JsonElement(const Json::Value& arr, Json::ArrayIndex index);

// Value conversions: true and out set when v converts; false (out untouched) otherwise.
// A null value returns false without a line; a wrong type prints one line naming what.
bool JsonToFloat(const Json::Value& v, float& out, const std::string& what);
bool JsonToInt(const Json::Value& v, int& out, const std::string& what);
bool JsonToBool(const Json::Value& v, bool& out, const std::string& what);
bool JsonToString(const Json::Value& v, std::string& out, const std::string& what);
bool JsonToVec3(const Json::Value& v, Vec3& out, const std::string& what);
bool JsonToVec4(const Json::Value& v, Vec4& out, const std::string& what);
bool JsonToQuat(const Json::Value& v, Quat& out, const std::string& what);

// Member readers: obj[key] converted into out; out keeps its default when the key is
// missing, null or of the wrong type. Return whether out was set.
bool ReadFloat(const Json::Value& obj, const char* key, float& out);
bool ReadInt(const Json::Value& obj, const char* key, int& out);
bool ReadBool(const Json::Value& obj, const char* key, bool& out);
bool ReadString(const Json::Value& obj, const char* key, std::string& out);
bool ReadVec3(const Json::Value& obj, const char* key, Vec3& out);
// An array of numbers whose elements 0, 1, 2 become x, y, z; missing or null elements read
// as 0, so [2] gives (2, 0, 0). Anything but an array of numbers keeps the default.
bool ReadVec3Padded(const Json::Value& obj, const char* key, Vec3& out);
bool ReadVec4(const Json::Value& obj, const char* key, Vec4& out);
bool ReadQuat(const Json::Value& obj, const char* key, Quat& out);
// An array of strings; elements of another type are skipped with a line.
bool ReadStringList(const Json::Value& obj, const char* key, std::vector<std::string>& out);
// An array of bools (jsoncpp's bool conversion); elements that do not convert are skipped.
bool ReadBoolList(const Json::Value& obj, const char* key, std::vector<bool>& out);
