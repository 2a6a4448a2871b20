// The shipped campaign: every level of the list is a file, and the scripted levels carry the
// task names their scripts key on (a renamed task would silently stop its sequence) and the
// objects the scripts address; each ends on a timer, which the skip chord never skips.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "level/LevelManager.h"

namespace
{
namespace fs = std::filesystem;
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/data/";
constexpr int TIMER_TASK = 6;

Json::Value ReadJson(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(path);
    return ParseJson(text.str());
}

// Names of the objects of every layer the level lists.
std::set<std::string> ObjectNames(const Json::Value& level)
{
    std::set<std::string> names;
    for (const Json::Value& layer : level["layers"])
    {
        const Json::Value objects = ReadJson(ASSETS + "layers/" + layer["Filename"].asString())["gameobjects"];
        for (const Json::Value& object : objects) names.insert(object["Name"].asString());
    }
    return names;
}
} // namespace

TEST(CampaignData, EveryLevelCarriesWhatItsScriptKeysOn)
{
    struct Case
    {
        const char* level;
        std::vector<std::string> tasks;
        std::vector<std::string> objects;
    };
    const Case cases[] = {
        {"Level_Tutorial.json", {}, {}},
        {"Level_Rift.json",
         {"Reinforcement", "Move_03", "Event_Fire", "Event_Suck"},
         {"EventTarget1", "Character_Camera"}},
        {"Level_City.json", {"AFTER_WEAPONUNLOCK"}, {"PowerUp_Particle_Cylinder"}},
        {"Level_Hive.json", {"AFTER_WEAPONUNLOCK"}, {"PowerUp_Particle_Cylinder"}},
        {"Level_Core.json", {"Start", "FinalCore"}, {"PowerUp_Particle_Cylinder", "Caldrune"}},
        {"Level_Race.json", {}, {}},
    };
    ASSERT_EQ(std::size(cases), LevelList.size());
    for (size_t i = 0; i < LevelList.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelList[i], c.level);
        ASSERT_TRUE(fs::is_regular_file(ASSETS + "level/" + c.level));
        const Json::Value level = ReadJson(ASSETS + "level/" + c.level);
        const Json::Value& tasks = level["task"];
        ASSERT_TRUE(tasks.isArray() && !tasks.empty());
        std::set<std::string> names;
        for (const Json::Value& task : tasks) names.insert(task["name"].asString());
        for (const std::string& task : c.tasks) EXPECT_EQ(names.count(task), 1u) << task;
        const std::set<std::string> objects = ObjectNames(level);
        for (const std::string& object : c.objects) EXPECT_EQ(objects.count(object), 1u) << object;
        EXPECT_EQ(tasks[tasks.size() - 1]["TaskPassType"].asInt(), TIMER_TASK);
    }
}
