// The checked readers: wrong types keep the default with one line, and the one document
// parse lets nothing escape as an exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Console.h"
#include "core/JsonRead.h"

namespace
{
// Collects the console output in lines, so that a test can check both the value a reader leaves
// and the messages it prints. The list grows until it is cleared, so the table tests clear it
// before each read.
class JsonReadTest : public testing::Test
{
protected:
    // The sink captures this, so it may not outlive the fixture. TearDown replaces it for that
    // reason; otherwise a later console line would write into a destroyed vector.
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { Console::SetSink({}); }

    std::vector<std::string> lines;
};
} // namespace

TEST_F(JsonReadTest, ReadVec4AndReadQuatTakeFourNumbers)
{
    // Each row serves both ReadVec4 and ReadQuat, which must agree on the result, the value and
    // the number of lines.
    struct Case
    {
        const char* json;
        bool set;
        int lineCount;
        float x, y, z, w; // What the value holds afterwards
    };
    // The defaults are (9, 9, 9, 9).
    const Case cases[] = {
        {R"({"v": [1, 2, 3, 4]})", true, 0, 1, 2, 3, 4},
        {R"({"v": [1, 2.5, true, -4, 99]})", true, 0, 1, 2.5f, 1, -4}, // Extra elements ignored
        {R"({})", false, 0, 9, 9, 9, 9},
        {R"({"v": null})", false, 0, 9, 9, 9, 9},
        {R"({"v": [1, 2, 3]})", false, 1, 9, 9, 9, 9},
        {R"({"v": [1, "2", 3, 4]})", false, 1, 9, 9, 9, 9},
        {R"({"v": [1, 2, null, 4]})", false, 1, 9, 9, 9, 9},
        {R"({"v": "1 2 3 4"})", false, 1, 9, 9, 9, 9},
        {R"({"v": {"x": 1, "y": 2, "z": 3, "w": 4}})", false, 1, 9, 9, 9, 9},
        {R"([1, 2, 3, 4])", false, 0, 9, 9, 9, 9}, // Not an object: no member to read
    };
    // A missing key or a null value is silent, while a wrong type gives one line. A null inside
    // the array counts as a wrong type, and true reads as 1. A bad element leaves all four
    // components at 9, so nothing is half written.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        const Json::Value obj = ParseJson(c.json);

        lines.clear();
        Vec4 v(9, 9, 9, 9);
        EXPECT_EQ(ReadVec4(obj, "v", v), c.set);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.z, c.z);
        EXPECT_EQ(v.w, c.w);
        EXPECT_EQ(static_cast<int>(lines.size()), c.lineCount);

        // Cleared again so that the line from the Vec4 read is not counted for the Quat read.
        lines.clear();
        Quat q(9, 9, 9, 9);
        EXPECT_EQ(ReadQuat(obj, "v", q), c.set);
        EXPECT_EQ(q, Quat(c.x, c.y, c.z, c.w));
        EXPECT_EQ(static_cast<int>(lines.size()), c.lineCount);
    }
}

TEST_F(JsonReadTest, WrongTypeLineNamesTheFileAndKey)
{
    // The file name reaches the message through this scope object and not through an argument of
    // ReadQuat. It has to be a named local, since a temporary would be gone before the read.
    const JsonReadScope scope("Ship.json");
    Quat q;
    EXPECT_FALSE(ReadQuat(ParseJson(R"({"orientation": 5})"), "orientation", q));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "JSON: Ship.json : \"orientation\" is not an array of four numbers, default kept");
    EXPECT_EQ(q, Quat());
}

TEST_F(JsonReadTest, ReadStringListSkipsElementsThatAreNotStrings)
{
    // set tells whether the value was an array at all, not whether each element could be used.
    struct Case
    {
        const char* json;
        bool set;
        std::vector<std::string> out; // The list starts as {"old"}
        std::vector<std::string> lines;
    };
    // In the mixed row, elements 1 and 4 are reported and the null at 2 is dropped silently. The
    // strings that remain close up, so "c" moves from index 3 to index 1.
    const Case cases[] = {
        {R"({"names": ["a", "b", ""]})", true, {"a", "b", ""}, {}},
        {R"({"names": []})", true, {}, {}},
        {R"({"names": ["a", 5, null, "c", ["d"]]})",
         true,
         {"a", "c"},
         {"JSON: \"names[1]\" is not a string, default kept", "JSON: \"names[4]\" is not a string, default kept"}},
        {R"({"names": "a"})", false, {"old"}, {"JSON: \"names\" is not an array of strings, default kept"}},
        {R"({"names": {"0": "a"}})", false, {"old"}, {"JSON: \"names\" is not an array of strings, default kept"}},
        {R"({"names": null})", false, {"old"}, {}},
        {R"({})", false, {"old"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        lines.clear();
        // The old entry tells replacing from appending: an empty array must leave an empty list,
        // while a wrong type must leave "old" in place.
        std::vector<std::string> out = {"old"};
        EXPECT_EQ(ReadStringList(ParseJson(c.json), "names", out), c.set);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(JsonReadTest, ReadBoolListTakesBoolsAndNumbers)
{
    // Unlike the string list, this reader converts: 0 becomes false and the other numbers tried,
    // 2.5 and -1 among them, become true. Strings are not converted.
    struct Case
    {
        const char* json;
        bool set;
        std::vector<bool> out; // The list starts as {true, true}
        std::vector<std::string> lines;
    };
    // Skipped elements shift the later ones here too: in [true, "yes", null, false] the false at
    // index 3 ends up at index 1, so positions in the result need not match those in the file.
    const Case cases[] = {
        {R"({"flags": [true, false, true]})", true, {true, false, true}, {}},
        {R"({"flags": [0, 1, 2.5, -1]})", true, {false, true, true, true}, {}},
        {R"({"flags": [true, "yes", null, false]})",
         true,
         {true, false},
         {"JSON: \"flags[1]\" is not a bool, default kept"}},
        {R"({"flags": false})", false, {true, true}, {"JSON: \"flags\" is not an array of bools, default kept"}},
        {R"({"flags": null})", false, {true, true}, {}},
        {R"({})", false, {true, true}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        lines.clear();
        std::vector<bool> out = {true, true};
        EXPECT_EQ(ReadBoolList(ParseJson(c.json), "flags", out), c.set);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(lines, c.lines);
    }
}

// Needs no fixture, because the parser hands its messages back in errors and the test reads them
// there.
TEST(JsonRead, ParseJsonAcceptsGameDataAndRefusesTheRestWithoutThrowing)
{
    // The parser stops at 1000 levels by throwing; a file must not end the game with that.
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case
    {
        const char* what;
        std::string text;
        bool parses;
    };
    // The depth of 1001 is one past the limit. In the last row the 1000 arrays sit inside two
    // objects, which makes 1002 levels.
    const Case cases[] = {
        {"object", R"({ "a": 1 })", true},
        {"comments", "// note\n{ \"a\": /* inline */ 1 }", true},
        {"array at the top", "[1, 2]", true},
        {"number at the top", "3", true},
        {"empty", "", false},
        {"cut short", R"({ "a": )", false},
        {"nested too deep", nested(1001), false},
        {"nested far too deep", nested(100000), false},
        {"nested too deep in an object", R"({ "events": { "Deep": )" + nested(1000) + " } }", false},
    };
    for (const Case& c : cases)
    {
        // The old member makes sure that a failed parse resets root to null instead of leaving
        // earlier or partly read data in it.
        Json::Value root(Json::objectValue);
        root["stale"] = 1;
        std::string errors;
        EXPECT_EQ(ParseJson(c.text, root, errors), c.parses) << c.what;
        if (c.parses) continue;
        EXPECT_TRUE(root.isNull()) << c.what;
        EXPECT_FALSE(errors.empty()) << c.what;
    }
}
