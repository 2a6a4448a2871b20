// Where the fly-out leads, on the endings' part alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Console.h"
#include "ship/ShipEndings.h"

TEST(ShipEndings, TheNextLevelIsACampaignEntryOrTheMainMenu)
{
    struct Case
    {
        const char* current;
        const char* chosen;
        const char* next;
        bool line;
    };
    const Case cases[] = {
        {"Level_Tutorial.json", "", "Level_Rift.json", false},
        {"Level_Core.json", "Level_Tutorial.json", "Level_Race.json", false},
        {"Level_Race.json", "", "MainMenu.json", false},
        {"Level_Death.json", "Level_City.json", "MainMenu.json", false},
        {"MainMenu.json", "Level_Hive.json", "Level_Hive.json", false},
        {"MainMenu.json", "MainMenu.json", "MainMenu.json", false},
        {"MainMenu.json", "X.json", "MainMenu.json", true},
        {"MainMenu.json", "../Level_Rift.json", "MainMenu.json", true},
        {"MainMenu.json", "", "MainMenu.json", true},
    };
    std::vector<std::string> lines;
    Console::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.current) + " / " + c.chosen);
        // Each case must count its own lines only.
        lines.clear();
        EXPECT_EQ(ShipEndings::NextLevel(c.current, c.chosen), c.next);
        const std::vector<std::string> expected = {std::string("Character : \"") + c.chosen +
                                                   "\" is not in the level list, going to MainMenu.json"};
        EXPECT_EQ(lines, c.line ? expected : std::vector<std::string>{});
    }
    // The sink holds a reference to the local lines, so it must go before they do.
    Console::SetSink({});
}
