// The generated spawned-enemy models read back through the game's own model loader: the
// kamikaze and the carrier hold exactly the animations their components play, under their
// exact names and lengths, and the spawn-point model gives a spawner six distinct spots.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "TestSupport.h"
#include "graphics/Scene.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
} // namespace

TEST(AssetGen_spawn, TheEnemyModelsCarryTheAnimationsTheirComponentsPlay)
{
    const std::map<std::string, std::map<std::string, int>> expected = {
        {"Kamikaze.fbx", {{"Activate", 20}, {"Deactivate", 20}}},
        {"Carrier.fbx", {{"Idle", 120}, {"Activate", 40}}},
    };
    for (const auto& [file, animations] : expected)
    {
        SCOPED_TRACE(file);
        Scene model(file);
        model.Load(ASSETS);
        EXPECT_EQ(model.durations, animations);
        EXPECT_FALSE(model.points.empty());
    }
}

TEST(AssetGen_spawn, TheSpawnPointModelHasSixDistinctSpotsOnItsRing)
{
    Scene model("SpawnPoints.obj");
    model.Load(ASSETS);
    std::set<std::tuple<int, int, int>> spots;
    for (const Vec3& p : model.points)
    {
        EXPECT_NEAR(Length(p), 1.0f, 1e-4f);
        spots.insert({static_cast<int>(p.x * 1000), static_cast<int>(p.y * 1000), static_cast<int>(p.z * 1000)});
    }
    EXPECT_EQ(spots.size(), 6u);
}
