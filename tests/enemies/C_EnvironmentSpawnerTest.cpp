// The scatterer keeps its settings and makes nothing; a name reaching out of the prefab
// folder is reported as missing and a negative count is bounded.
#include <gtest/gtest.h>

#include "SwarmFixture.h"
#include "enemies/C_EnvironmentSpawner.h"

namespace
{
class C_EnvironmentSpawnerTest : public SwarmFixture
{
};
} // namespace

TEST_F(C_EnvironmentSpawnerTest, KeepsItsSettingsAndMakesNothing)
{
    const C_EnvironmentSpawner& scatter = Of<C_EnvironmentSpawner>("Scatter");
    EXPECT_EQ(scatter.json, "Hazards_Rock");
    EXPECT_EQ(scatter.maxcount, 5);
    int rocks = 0;
    for (int i = 0; i < om->ObjectCount(); ++i) rocks += om->GetObject(i)->filename == "Hazards_Rock.json" ? 1 : 0;
    EXPECT_EQ(rocks, 1) << "only the level's own rock";
}

TEST_F(C_EnvironmentSpawnerTest, BadNamesAndCountsAreRefusedWithALine)
{
    const C_EnvironmentSpawner& scatter = Of<C_EnvironmentSpawner>("Scatter_Escaping");
    EXPECT_EQ(scatter.json, "");
    EXPECT_TRUE(Printed("Error | File : " + levels->assetRoot + "data/gameobjects//etc/passwd not found"));
    EXPECT_EQ(scatter.maxcount, 0);
    EXPECT_TRUE(Printed("EnvironmentSpawner : \"Scatter_Escaping\" key \"maxcount\" value -3 bounded to 0"));
}
