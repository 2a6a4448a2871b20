// The campaign's generated assets read back through the game's own model loader: the Rift's
// station keeps its long "Activate" turn to the last frame (the exporter would close the take
// on a whole second, 48 frames), the sky sphere shows its faces to a camera inside it, and
// each campaign level has a sky of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "TestSupport.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
} // namespace

TEST(AssetGen_campaign, TheStationKeepsItsLongTurnToTheLastFrame)
{
    Scene station("SpaceStation.fbx");
    station.Load(ASSETS);
    EXPECT_EQ(station.durations, (std::map<std::string, int>{{"Activate", 1152}}));
    EXPECT_FALSE(station.points.empty());
}

TEST(AssetGen_campaign, TheSkySphereFacesItsInside)
{
    Scene sky("Skysphere.obj");
    sky.Load(ASSETS);
    ASSERT_FALSE(sky.triangles.empty());
    for (const SceneTriangle& t : sky.triangles)
    {
        const Vec3 a = sky.points[t.i0], b = sky.points[t.i1], c = sky.points[t.i2];
        // Counter-clockwise seen from the front: the front faces the centre.
        ASSERT_LT(Dot(Cross(b - a, c - a), a + b + c), 0.0f);
    }
    for (const Vec3& p : sky.points) ASSERT_NEAR(Length(p), 0.5f, 1e-4f);
}

TEST(AssetGen_campaign, EachCampaignLevelHasASkyOfItsOwn)
{
    std::set<std::string> skies;
    for (const std::string& level : LevelList)
    {
        const std::string name = level.substr(6, level.size() - 11); // "Level_X.json" -> "X"
        std::ifstream in(ASSETS + "textures/Sky_" + name + ".jpg", std::ios::binary);
        ASSERT_TRUE(in) << name;
        skies.insert(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    EXPECT_EQ(skies.size(), LevelList.size());
}
