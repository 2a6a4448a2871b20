// The changed-only rule of serialisation: reals at 1/10000 steps, arrays element by element,
// and the members of a built record that equal the prototype's dropped.
#include "core/JsonWrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

TEST(JsonWrite, SameAsPrototypeComparesRealsAtTenThousandthSteps)
{
    struct Case
    {
        const char* value;
        const char* prototype;
        bool same;
    };
    const Case table[] = {
        {"1.00001", "1", true},        // Below a step
        {"1.0002", "1", false},        // Steps apart
        {"-0.00009", "0.00009", true}, // Both truncate to 0
        {"2.5", "2", false},           // A real against an integer prototype
        {"[1.0, 2.0]", "[1, 2.00001]", true},
        {"[1.0, 2.0]", "[1, 2, 3]", false}, // Lengths differ
        {"\"a\"", "\"a\"", true},
        {"true", "null", false}, // A key the prototype lacks
    };
    for (const Case& c : table)
    {
        EXPECT_EQ(SameAsPrototype(ParseJson(c.value), ParseJson(c.prototype)), c.same)
            << c.value << " ~ " << c.prototype;
    }
    EXPECT_TRUE(SameAsPrototype(Vec3ToJson(Vec3(0.5f, -2.0f, 700.0f)), ParseJson("[0.5, -2, 700]")));
}

TEST(JsonWrite, DropUnchangedKeepsOnlyWhatDiffers)
{
    Json::Value out = ParseJson(R"({"a": 1.00001, "b": [1.0, 2.0], "c": "x", "d": true})");
    DropUnchanged(out, ParseJson(R"({"a": 1, "b": [1, 3], "c": "x"})"));
    EXPECT_EQ(out.getMemberNames(), (std::vector<std::string>{"b", "d"}));
}
