// The direction list's reader: "v x y z" lines among other tokens, and a clean stop at the
// first number that does not read.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Console.h"
#include "graphics/SphereDirections.h"
#include "platform/Files.h"

TEST(SphereDirections, ParsesDirectionsAndStopsAtTheFirstBadNumber)
{
    struct Case
    {
        const char* text;
        bool complete;
        std::vector<Vec3> directions;
    };
    const Case cases[] = {
        {"v 1 0 0\nv 0 -2 0.5\n", true, {{1, 0, 0}, {0, -2, 0.5f}}},
        {"# axes\nv 1 0 0 extra\n\n", true, {{1, 0, 0}}},    // Other tokens are skipped one by one
        {"vn 1 2 3 v\t4 5 6", true, {{1, 2, 3}, {4, 5, 6}}}, // Any token starting with v
        {"v 1.5abc 2e0x 3", true, {{1.5f, 2, 3}}},           // A number prefix counts
        {"v 1 0 0 v 1 x 3 v 0 0 1", false, {{1, 0, 0}}},     // Stops, keeps what it read
        {"v 1 0 0 v 1 2", false, {{1, 0, 0}}},               // Cut short at the end
        {"v 1e999 0 0", false, {}},                          // Out of float range
        {"v nan 0 0", false, {}},                            //
        {"", true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<Vec3> directions = {{9, 9, 9}}; // Nothing is cleared first
        EXPECT_EQ(ParseSphereDirections(c.text, directions), c.complete);
        ASSERT_EQ(directions.size(), c.directions.size() + 1);
        for (size_t i = 0; i < c.directions.size(); ++i) ExpectVec3Near(directions[i + 1], c.directions[i]);
    }
}

TEST(SphereDirections, MissingFileIsReportedAndStartUpGoesOn)
{
    std::vector<std::string> lines;
    Console::SetSink([&](const std::string& line) { lines.push_back(line); });
    const size_t before = SphereDirections().size();
    const std::string root = MakeTempFolder("directions") + "/";
    LoadSphereDirections(root);
    Console::SetSink({});
    EXPECT_EQ(SphereDirections().size(), before);
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + root + "data/normals.txt not found"});
}

TEST(SphereDirections, GeneratedListHasAxesAndDiagonals)
{
    std::vector<Vec3> directions;
    std::string text;
    ASSERT_TRUE(Files::ReadFile(std::string(CALDRUNE_SOURCE_DIR) + "/assets/data/normals.txt", text));
    EXPECT_TRUE(ParseSphereDirections(text, directions));
    EXPECT_EQ(directions.size(), 13u);
}
