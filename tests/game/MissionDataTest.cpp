// The shipped mission data keeps the mission's data rules: every level with tasks lists the
// mission layer; no weapon or Nebulus reward on a last task (it would never be given); no
// kill or convert list longer than the marker records; countdown clips of about a second
// (the countdown asks for its clip again every frame, so a shorter one repeats); the task
// display's quads lie apart.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "TestSupport.h"

namespace
{
namespace fs = std::filesystem;
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
constexpr int WAV_BYTES_PER_MS = 48000 * 2 / 1000; // 48 kHz, mono, 16-bit
constexpr int WAV_HEADER = 44;

Json::Value ReadJson(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(path);
    return ParseJson(text.str());
}
} // namespace

TEST(MissionData, LevelsWithTasksKeepTheMissionRules)
{
    const int markers =
        ReadJson(ASSETS + "data/gameobjects/TaskWaypoints.json")["TransformInstance"]["maxcount"].asInt();
    int levelsWithTasks = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ASSETS + "data/level"))
    {
        if (entry.path().extension() != ".json") continue;
        const Json::Value level = ReadJson(entry.path().string());
        const Json::Value& tasks = level["task"];
        if (!tasks.isArray() || tasks.empty()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++levelsWithTasks;
        bool missionLayer = false;
        for (const Json::Value& layer : level["layers"]) missionLayer |= layer["Filename"].asString() == "Mission.json";
        EXPECT_TRUE(missionLayer);
        const Json::Value& last = tasks[tasks.size() - 1];
        EXPECT_TRUE(last["WeaponUnlock"].isNull());
        EXPECT_FALSE(last["bNebulus"].asBool());
        for (const Json::Value& task : tasks)
        {
            EXPECT_LE(static_cast<int>(task["killObjects"].size()), markers) << task["name"].asString();
            EXPECT_LE(static_cast<int>(task["convertObjects"].size()), markers) << task["name"].asString();
        }
    }
    EXPECT_GT(levelsWithTasks, 0);
}

TEST(MissionData, CountdownClipsLastAboutASecond)
{
    for (int second = 0; second <= 11; ++second)
    {
        const std::string file = ASSETS + "sounds/sfx/Countdown" + std::to_string(second) + ".wav";
        ASSERT_TRUE(fs::exists(file)) << file;
        const auto ms = (static_cast<long long>(fs::file_size(file)) - WAV_HEADER) / WAV_BYTES_PER_MS;
        EXPECT_NEAR(static_cast<double>(ms), 1000.0, 50.0) << file;
    }
}

// The mission's screen texts lie apart: a quad hides what a later one of the same depth
// draws behind its clear texels, and their words would cross. Each rectangle is the quad's
// dock point plus its position, the size its scale, in the 1280 x 720 reference screen.
TEST(MissionData, TheTaskDisplayQuadsDoNotOverlap)
{
    struct Rect
    {
        const char* prefab;
        float left, right, bottom, top;
    };
    std::vector<Rect> rects;
    for (const char* prefab :
         {"Character_UI_Task.json", "Character_UI_TaskDefendTimer.json", "TaskTimer.json", "TaskLocation.json"})
    {
        const Json::Value object = ReadJson(ASSETS + "data/gameobjects/" + prefab);
        const int dock = object["UI"].get("dock", 4).asInt();
        const Json::Value& position = object["Transform"]["position"];
        const Json::Value& scale = object["Transform"]["scale"];
        const float x = (dock % 3 - 1) * 640.0f + position[0].asFloat();
        const float y = (1 - dock / 3) * 360.0f + position[1].asFloat();
        const float halfWidth = scale[0].asFloat() / 2.0f, halfHeight = scale[1].asFloat() / 2.0f;
        rects.push_back({prefab, x - halfWidth, x + halfWidth, y - halfHeight, y + halfHeight});
    }
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
        {
            const Rect& p = rects[a];
            const Rect& q = rects[b];
            const bool apart = p.right <= q.left || q.right <= p.left || p.top <= q.bottom || q.top <= p.bottom;
            EXPECT_TRUE(apart) << p.prefab << " and " << q.prefab;
        }
}
