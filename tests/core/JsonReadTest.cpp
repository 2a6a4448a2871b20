// The one document parse: what it accepts, and that nothing it meets escapes as an exception.
#include <gtest/gtest.h>

#include <string>

#include "core/JsonRead.h"

TEST(JsonRead, ParseJsonAcceptsGameDataAndRefusesTheRestWithoutThrowing)
{
    // The parser stops at 1000 levels by throwing; a file must not end the game with that.
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case { const char* what; std::string text; bool parses; };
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
        Json::Value root(Json::objectValue);
        root["stale"] = 1;
        std::string errors;
        EXPECT_EQ(ParseJson(c.text, root, errors), c.parses) << c.what;
        if (c.parses) continue;
        EXPECT_TRUE(root.isNull()) << c.what;
        EXPECT_FALSE(errors.empty()) << c.what;
    }
}
