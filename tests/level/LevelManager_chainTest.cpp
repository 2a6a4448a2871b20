// Instantiation chains: every kind of component that makes a prefab by a name from its data,
// pointed at a prefab that includes itself, is refused with one line, spawned during play or
// loaded from a layer, and the game goes on.
#include "LevelTestSupport.h"

namespace
{
struct SelfIncluding
{
    const char* kind;
    const char* file;   // The prefab, in the prefab folder
    const char* prefab; // Its text: a component naming the prefab itself (or a cycle through another)
    const char* other;  // A second prefab of the cycle, "" for none
    const char* otherText;
};

const SelfIncluding CASES[] = {
    {"emitter", "Self_Particle.json", R"({ "Transform" : {}, "Particle" : { "json" : "Self_Particle" } })", "", ""},
    {"spawner stock", "Self_Spawner.json",
     R"({ "Transform" : {}, "Spawner" : { "json" : "Self_Spawner", "count" : 3 } })", "", ""},
    {"ambient field", "Self_Ambient.json", R"({ "Transform" : {}, "Ambient" : { "json" : "Self_Ambient" } })", "", ""},
    {"flock", "Self_Flock.json", R"({ "Transform" : {}, "EnemyFlock" : { "json" : "Self_Flock" } })", "", ""},
    {"destruction burst", "Self_Destroy.json",
     R"({ "Transform" : {}, "Destroy" : { "particleJson" : "Self_Destroy.json" } })", "", ""},
    {"long laser", "Self_Laser.json",
     R"({ "Transform" : {}, "WeaponLongLaser" : { "lasermesh" : "Self_Laser.json" } })", "", ""},
    {"charge laser", "Self_Charge.json",
     R"({ "Transform" : {}, "WeaponChargeLaser" : { "lasermesh" : "Self_Charge.json" } })", "", ""},
    {"boss laser", "Self_Boss.json", R"({ "Transform" : {}, "WeaponBossLaser" : { "lasermesh" : "Self_Boss.json" } })",
     "", ""},
    {"rampage laser", "Self_Rampage.json",
     R"({ "Transform" : {}, "WeaponRampageLaser" : { "LaserJson" : "Self_Rampage.json", "lifespan" : 1.0,
     "firerate" : 0.5, "projectileCount" : 1 } })",
     "", ""},
    {"cycle of two", "Cycle_A.json", R"({ "Transform" : {}, "Particle" : { "json" : "Cycle_B" } })", "Cycle_B.json",
     R"({ "Transform" : {}, "Spawner" : { "json" : "Cycle_A", "count" : 2 } })"},
    {"group member", "Self_Group.json", R"({ "groups" : [ { "Filename" : "Self_Member.json", "Name" : "M" } ] })",
     "Self_Member.json", R"({ "Transform" : {}, "Particle" : { "json" : "Self_Group" } })"},
};

class LevelManager_chainTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        root = UseAssetCopy();
    }

    void WritePrefab(const std::string& file, const std::string& text)
    {
        WriteText(root + "data/gameobjects/" + file, text);
    }

    // A level of one layer holding one object made from file.
    void WriteLevel(const std::string& file)
    {
        WriteText(root + "data/level/Level_Chain.json", R"({ "layers" : [ { "Filename" : "Chain.json" } ] })");
        WriteText(root + "data/layers/Chain.json",
                  R"({ "gameobjects" : [ { "Filename" : ")" + file + R"(", "Name" : "Asker", "Tag" : "Env" } ] })");
    }

    // The distinct chain lines (a spawner's stock refuses each copy with the same line, which
    // the log prints once with its count).
    std::vector<std::string> ChainLines() const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
        {
            if (line.rfind("Prefab : ", 0) == 0 && std::find(found.begin(), found.end(), line) == found.end())
                found.push_back(line);
        }
        return found;
    }

    std::string root;
};
} // namespace

TEST_F(LevelManager_chainTest, SelfIncludingPrefabIsRefusedWithOneLineAndTheGameGoesOn)
{
    for (const SelfIncluding& c : CASES)
    {
        SCOPED_TRACE(c.kind);
        WritePrefab(c.file, c.prefab);
        if (*c.other) WritePrefab(c.other, c.otherText);

        // Spawned during play.
        lines.clear();
        levels->InitOnSpawn = true;
        const int made = levels->InstantiatePrefab(c.file, "Spawned", "dontsave", "");
        levels->InitOnSpawn = false;
        ASSERT_NE(objects->GetObject(made), nullptr);
        const std::vector<std::string> spawned = ChainLines();
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0].rfind("Prefab : " + std::string(c.file) + " is being made further up its chain", 0), 0u)
            << spawned[0];
        EXPECT_NE(spawned[0].find("\"Spawned\" (" + std::string(c.file) + ")"), std::string::npos) << spawned[0];
        EXPECT_LT(objects->ObjectCount(), 40);
        engine.app->ClearLevel();

        // Loaded from a layer: the chain starts at the layer's object.
        lines.clear();
        WriteLevel(c.file);
        engine.app->run.levelFile = "Level_Chain.json";
        engine.app->LoadLevel();
        // A member made during the load pass may have a component loaded again by the pass:
        // that gives a chain of its own, refused at its own first repeat.
        const std::vector<std::string> loaded = ChainLines();
        // A group placed in a layer makes one more group from its member's emitter; the load
        // pass reaches that copy's emitter no more (same type, added during its walk).
        const size_t least = std::string(c.kind) == "group member" ? 0u : 1u;
        EXPECT_GE(loaded.size(), least);
        EXPECT_LE(loaded.size(), 2u) << testing::PrintToString(loaded);
        for (const std::string& line : loaded)
            EXPECT_NE(line.find("is being made further up its chain"), std::string::npos) << line;
        EXPECT_LT(objects->ObjectCount(), 80);
        engine.app->ClearLevel();
    }
}

TEST_F(LevelManager_chainTest, RefusedLinkNamesTheChainFromTheAskerAndGetsNoComponents)
{
    WritePrefab("Self_Particle.json", CASES[0].prefab);
    WriteLevel("Self_Particle.json");
    engine.app->run.levelFile = "Level_Chain.json";
    engine.app->LoadLevel();
    EXPECT_EQ(ChainLines(), (std::vector<std::string>{"Prefab : Self_Particle.json is being made further up its "
                                                      "chain, not made: \"Asker\" (Self_Particle.json) > "
                                                      "Self_Particle.json"}));
    // The emitter's child is the refused link: an object with no components.
    const int child = objects->FindObjectIndex("Particle_Self_Particle");
    ASSERT_GE(child, 0);
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) EXPECT_FALSE(objects->GetObject(child)->HasComponent(type));
}

TEST_F(LevelManager_chainTest, ChainDeeperThanTheBoundIsCutThere)
{
    const int length = LevelManager::MAX_PREFAB_CHAIN + 6;
    for (int i = 0; i < length; ++i)
    {
        WritePrefab("Deep_" + std::to_string(i) + ".json",
                    R"({ "Transform" : {}, "Particle" : { "json" : "Deep_)" + std::to_string(i + 1) + R"(" } })");
    }
    levels->InitOnSpawn = true;
    levels->InstantiatePrefab("Deep_0.json", "Spawned", "dontsave", "");
    levels->InitOnSpawn = false;
    const std::vector<std::string> found = ChainLines();
    ASSERT_EQ(found.size(), 1u);
    const std::string cut = "Deep_" + std::to_string(LevelManager::MAX_PREFAB_CHAIN) + ".json";
    EXPECT_EQ(found[0].rfind("Prefab : " + cut + " makes a chain deeper than " +
                                 std::to_string(LevelManager::MAX_PREFAB_CHAIN),
                             0),
              0u)
        << found[0];
    EXPECT_EQ(objects->FindObjectIndex("Particle_Deep_" + std::to_string(LevelManager::MAX_PREFAB_CHAIN + 1)), -1);
}

TEST_F(LevelManager_chainTest, SiblingsOfOnePrefabAreNoChain)
{
    // Two emitters of one object naming the same prefab, one after the other: both made.
    WritePrefab("Spark.json", R"({ "Transform" : {} })");
    WritePrefab("Twin.json", R"({ "groups" : [ { "Filename" : "Spark.json" }, { "Filename" : "Spark.json" } ] })");
    levels->InitOnSpawn = true;
    levels->InstantiatePrefab("Twin.json", "Twin", "dontsave", "");
    levels->InstantiatePrefab("Twin.json", "Twin2", "dontsave", "");
    levels->InitOnSpawn = false;
    EXPECT_TRUE(ChainLines().empty());
    EXPECT_EQ(objects->ObjectCount(), 6);
}
