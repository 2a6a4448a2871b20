// Each campaign level, loaded, started and run for a few seconds by the real level loader on
// a headless engine: every name its tasks, triggers, spawners, doors, bosses and script use
// resolves; every prefab, model and texture it names exists; its reserved counts cover what
// it makes; every target a task asks the player to destroy or convert can be struck by the
// guns the player has then; its waypoints mark something to fly to, inside its play area and
// in front of its sky; and its ship carries the weapons its unlocks mean.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "combat/C_UnitVital.h"
#include "core/ActionRegistry.h"
#include "core/C_Transform.h"
#include "core/ComponentType.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "enemies/C_ForceFieldDoor.h"
#include "enemies/C_LaserBoss.h"
#include "enemies/C_LevelBoundary.h"
#include "enemies/C_ShootingBoss.h"
#include "enemies/C_Spawner.h"
#include "game/C_Trigger.h"
#include "game/MissionManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "ship/C_Character.h"

namespace
{
namespace fs = std::filesystem;

const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
constexpr float FRAME = 1.0f / 60.0f;
constexpr int FRAMES = 300;                 // Five seconds: the arrival, the first task, what wakes at once
constexpr int PLAYER_STRIKES[] = {0, 2, 3}; // The "WeaponOwner" sides the ship's guns strike
constexpr float MODEL_SKY_RADIUS = 0.5f;    // "Skysphere.obj" and "sphere.obj" at scale 1
constexpr const char* FORK_GUN = "Character_Weapon_ForkLightningGun";
constexpr const char* COMPLETED = "Completed"; // The task name after the last

Json::Value ReadJson(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(path);
    return ParseJson(text.str());
}

// "Level_X.json" -> "X"
std::string TestName(const ::testing::TestParamInfo<const char*>& info)
{
    const std::string name = info.param;
    return name.substr(6, name.size() - 11);
}

Vec3 ReadVec3(const Json::Value& v) { return {v[0].asFloat(), v[1].asFloat(), v[2].asFloat()}; }

// The unlocks a level's tasks leave: its attribute, then each task's reward in order.
struct Unlocks
{
    std::vector<bool> weapons;
    bool nebulus = false;
};

Unlocks UnlocksAfter(const Json::Value& level)
{
    Unlocks u;
    for (const Json::Value& bit : level["levelattribute"]["WeaponUnlock"]) u.weapons.push_back(bit.asBool());
    u.nebulus = level["levelattribute"]["bNebulus"].asBool();
    for (const Json::Value& task : level["task"])
    {
        if (task.isMember("WeaponUnlock"))
        {
            u.weapons.clear();
            for (const Json::Value& bit : task["WeaponUnlock"]) u.weapons.push_back(bit.asBool());
        }
        u.nebulus = u.nebulus || task["bNebulus"].asBool();
    }
    return u;
}

class CampaignLevels : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.Start();
        levels = engine.app->levelManager.get();
        objects = engine.app->objectManager.get();
        levels->assetRoot = ASSETS;
        levels->documentsFolder = MakeTempFolder("caldrune-campaign-") + "/Documents/Caldrune/";
        levels->LoadConfig();
        levels->LoadAnimationList();
        file = GetParam();
        data = ReadJson(ASSETS + "data/level/" + file);
        levels->InitOnSpawn = false;
        engine.app->run.levelFile = file;
        engine.app->LoadLevel();
        engine.app->StartLevel();
        for (const Json::Value& task : data["task"]) taskNames.insert(task["name"].asString());
    }

    void TearDown() override
    {
        engine.Stop();
        Console::SetSink({});
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) engine.app->Update(FRAME);
    }

    bool Exists(const std::string& name) { return objects->FindObject(name) != nullptr; }

    template <typename T>
    void ForEach(const std::function<void(int, T&)>& visit)
    {
        for (int i = 0; i < objects->ObjectCount(); ++i)
        {
            if (T* c = objects->GetComponentOf<T>(i)) visit(i, *c);
        }
    }

    // The object itself when it can take a hit, else the group members that can.
    std::vector<int> Strikable(int object)
    {
        std::vector<int> candidates{object};
        const GameObject* o = objects->GetObject(object);
        if (o) candidates.insert(candidates.end(), o->members.begin(), o->members.end());
        std::vector<int> out;
        for (const int c : candidates)
        {
            const GameObject* unit = objects->GetObject(c);
            const C_Collider* collider = objects->GetComponentOf<C_Collider>(c);
            if (!unit || !collider || !unit->HasComponent(CT_RigidBody) || !unit->HasComponent(CT_UnitVital)) continue;
            if (std::find(std::begin(PLAYER_STRIKES), std::end(PLAYER_STRIKES), collider->weaponOwner) !=
                std::end(PLAYER_STRIKES))
                out.push_back(c);
        }
        return out;
    }

    HeadlessEngine engine;
    LevelManager* levels = nullptr;
    ObjectManager* objects = nullptr;
    std::vector<std::string> lines;
    std::string file;
    Json::Value data;
    std::set<std::string> taskNames;
};

// What the level script of each level keys on, beyond its tasks' own names.
struct ScriptNeeds
{
    const char* level;
    std::vector<std::string> tasks;
    std::vector<std::string> objects;
};

const ScriptNeeds SCRIPT_NEEDS[] = {
    {"Level_Tutorial.json", {}, {}},
    {"Level_Rift.json",
     {"Reinforcement", "Move_03", "Event_Fire", "Event_Suck"},
     {"EventTarget1", "Character_Camera", "Cinematics_Rift_Destroyer", "Eater_Destroyer_Rift",
      "Eater_Destroyer_Rift_Laser", "Cinematics_Rift_BoomBeam", "Cinematics_ActorBirdo8"}},
    {"Level_City.json", {"AFTER_WEAPONUNLOCK"}, {"PowerUp_Particle_Cylinder", "BackgroundMusicLoop"}},
    {"Level_Hive.json", {"AFTER_WEAPONUNLOCK"}, {"PowerUp_Particle_Cylinder", "HiveBoss"}},
    {"Level_Core.json", {"Start", "FinalCore"}, {"PowerUp_Particle_Cylinder", "Caldrune", "Destroyer"}},
    {"Level_Race.json", {}, {}},
};
} // namespace

TEST_P(CampaignLevels, EveryNameATaskTriggerSpawnerOrScriptUsesResolves)
{
    const ActionRegistry* actions = ActionRegistry::Instance();
    ASSERT_NE(actions, nullptr);
    for (const Json::Value& task : data["task"])
    {
        SCOPED_TRACE(task["name"].asString());
        EXPECT_FALSE(task["text"].asString().empty()) << "a task tells the player what to do";
        for (const char* key : {"target", "ring"})
        {
            EXPECT_TRUE(!task.isMember(key) || Exists(task[key].asString())) << task[key].asString();
        }
        for (const char* key : {"killObjects", "convertObjects", "objects", "failObjects"})
        {
            for (const Json::Value& name : task[key]) EXPECT_TRUE(Exists(name.asString())) << name.asString();
        }
        for (const Json::Value& function : task["functions"])
            EXPECT_TRUE(actions->Has(function.asString())) << function.asString();
    }
    ForEach<C_Trigger>([&](int, C_Trigger& trigger) {
        EXPECT_TRUE(Exists(trigger.target)) << trigger.target;
        EXPECT_TRUE(trigger.function.empty() || actions->Has(trigger.function)) << trigger.function;
        for (const std::string& task : trigger.tasks) EXPECT_EQ(taskNames.count(task), 1u) << task;
    });
    ForEach<C_Spawner>([&](int, C_Spawner& spawner) {
        EXPECT_TRUE(fs::is_regular_file(ASSETS + "data/gameobjects/" + spawner.json + ".json")) << spawner.json;
    });
    ForEach<C_ForceFieldDoor>([&](int, C_ForceFieldDoor& door) {
        for (const std::string& task : {door.CloseDoorTaskName, door.OpenDoorTaskName})
            EXPECT_TRUE(task == COMPLETED || taskNames.count(task) == 1) << task;
    });
    ForEach<C_LaserBoss>([&](int, C_LaserBoss& boss) { EXPECT_EQ(taskNames.count(boss.taskName), 1u); });
    for (const ScriptNeeds& needs : SCRIPT_NEEDS)
    {
        if (file != needs.level) continue;
        for (const std::string& task : needs.tasks) EXPECT_EQ(taskNames.count(task), 1u) << task;
        for (const std::string& name : needs.objects) EXPECT_TRUE(Exists(name)) << name;
    }
    if (file == "Level_Rift.json")
    {
        // The pull into the rift dissolves the rift's four models.
        std::set<std::string> meshes;
        ForEach<C_Mesh>([&](int, C_Mesh& mesh) { meshes.insert(mesh.mesh); });
        for (const char* model : {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"})
            EXPECT_EQ(meshes.count(model), 1u) << model;
    }
}

TEST_P(CampaignLevels, EveryPrefabModelAndTextureExistsAndRunningPrintsNoNotFound)
{
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* o = objects->GetObject(i);
        EXPECT_TRUE(o->filename.empty() || fs::is_regular_file(ASSETS + "data/gameobjects/" + o->filename))
            << o->filename;
    }
    ForEach<C_Mesh>([&](int object, C_Mesh& mesh) {
        SCOPED_TRACE(objects->GetObject(object)->name);
        EXPECT_TRUE(fs::is_regular_file(ASSETS + "models/" + Scene::FileFor(mesh.mesh))) << mesh.mesh;
        for (const std::string& texture : {mesh.diffuseTexture, mesh.emissiveTexture, mesh.normalTexture})
            EXPECT_TRUE(texture.empty() || fs::is_regular_file(ASSETS + "textures/" + texture)) << texture;
    });
    Run(FRAMES);
    for (const std::string& line : lines) EXPECT_EQ(line.find("not found"), std::string::npos) << line;
}

TEST_P(CampaignLevels, ReservedCountsCoverWhatTheLevelMakes)
{
    Run(FRAMES);
    const std::vector<std::string> shortfalls = ReservedShortfalls(file, data["vecReserved"], *objects);
    EXPECT_TRUE(shortfalls.empty()) << JoinLines(shortfalls);
}

// The weapons strike only what has a collider and a rigid body on a side they aim at: a kill
// target without them passes only with the skip chord. The machine gun is never locked.
TEST_P(CampaignLevels, EveryTargetToDestroyOrConvertCanBeStruckByTheGunsThen)
{
    std::vector<bool> weapons;
    for (const Json::Value& bit : data["levelattribute"]["WeaponUnlock"]) weapons.push_back(bit.asBool());
    ASSERT_FALSE(weapons.empty());
    EXPECT_TRUE(weapons[0]) << "the machine gun";
    for (const Json::Value& task : data["task"])
    {
        SCOPED_TRACE(task["name"].asString());
        for (const char* key : {"killObjects", "convertObjects"})
        {
            for (const Json::Value& name : task[key])
            {
                const int target = objects->FindObjectIndex(name.asString());
                EXPECT_FALSE(Strikable(target).empty()) << name.asString() << " cannot be struck";
            }
        }
        EXPECT_TRUE(!task.isMember("WeaponUnlock") || task["WeaponUnlock"][0].asBool()) << "the machine gun";
    }
}

TEST_P(CampaignLevels, WaypointsMarkSomethingInsideThePlayAreaAndInFrontOfTheSky)
{
    const C_LevelBoundary* boundary = objects->FindComponentOf<C_LevelBoundary>("Boundary");
    ASSERT_NE(boundary, nullptr);
    EXPECT_LT(boundary->InnerRadius, boundary->OuterRadius) << "an inner radius beyond the outer one warns never";
    const auto inside = [&](const Vec3& p) { return Length(p - boundary->Center) < boundary->InnerRadius; };
    const C_Transform* sky = objects->FindComponentOf<C_Transform>("Skysphere");
    ASSERT_NE(sky, nullptr);
    const float skyRadius = sky->scale.x * MODEL_SKY_RADIUS;
    EXPECT_GT(skyRadius, Length(boundary->Center - sky->position) + boundary->OuterRadius)
        << "the ship can fly out through the sky";
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* o = objects->GetObject(i);
        const C_Transform* t = objects->GetComponentOf<C_Transform>(i);
        if (!t || o->name == "Skysphere") continue;
        EXPECT_LT(Length(t->position - sky->position), skyRadius) << o->name << " stands behind the sky";
    }
    for (const Json::Value& task : data["task"])
    {
        SCOPED_TRACE(task["name"].asString());
        const int type = task["TaskPassType"].asInt();
        EXPECT_TRUE(!task.isMember("position") || inside(ReadVec3(task["position"])));
        for (const char* key : {"killObjects", "convertObjects"})
        {
            for (const Json::Value& name : task[key])
                EXPECT_TRUE(inside(objects->FindComponentOf<C_Transform>(name.asString())->position))
                    << name.asString();
        }
        EXPECT_TRUE(!task.isMember("cpPosition") || inside(ReadVec3(task["cpPosition"])));
        if (type != 1 && type != 3) continue;
        // A point to fly to has an object there to see.
        const Vec3 at = ReadVec3(task["position"]);
        const float range = task["range"].asFloat();
        bool marked = false;
        for (int i = 0; i < objects->ObjectCount() && !marked; ++i)
        {
            const C_Transform* t = objects->GetComponentOf<C_Transform>(i);
            const std::string& layer = objects->GetObject(i)->layer;
            marked = t && layer.rfind("Campaign_", 0) == 0 && layer.rfind("Campaign_Ship", 0) != 0 &&
                     objects->GetComponentOf<C_Mesh>(i) && Length(t->position - at) < range;
        }
        EXPECT_TRUE(marked) << "nothing to see within range of the waypoint";
    }
}

// The homing launcher and the fork lightning gun share the right button: where the Nebulus
// can be had, the fork gun would spend the energy first and leave one lock per press.
TEST_P(CampaignLevels, TheShipCarriesTheWeaponsItsUnlocksMean)
{
    bool nebulus = false;
    for (const std::string& level : LevelList)
    {
        const Json::Value other = ReadJson(ASSETS + "data/level/" + level);
        nebulus = nebulus || UnlocksAfter(other).nebulus;
        if (file == level) break;
    }
    EXPECT_EQ(Exists(FORK_GUN), !nebulus);
    const C_Character* ship = objects->FindComponentOf<C_Character>("Character");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->weaponObjects.size(), 4u);
    EXPECT_EQ(std::count(ship->weaponObjects.begin(), ship->weaponObjects.end(), -1), 0);
}

// A group's first member takes the group's transform, and its own prefab's scale where the
// group sets none: the carriers and turrets must not come out tiny.
TEST_P(CampaignLevels, GroupMembersKeepTheirPrefabsScale)
{
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* root = objects->GetObject(i);
        const C_Transform* rootTransform = objects->GetComponentOf<C_Transform>(i);
        if (root->members.empty() || !rootTransform || rootTransform->config.isMember("scale")) continue;
        const GameObject* first = objects->GetObject(root->members[0]);
        const Json::Value prefab = ReadJson(ASSETS + "data/gameobjects/" + first->filename);
        if (!prefab["Transform"].isMember("scale")) continue;
        SCOPED_TRACE(root->name + " / " + first->name);
        ExpectVec3Near(objects->GetComponentOf<C_Transform>(root->members[0])->scale,
                       ReadVec3(prefab["Transform"]["scale"]));
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevels,
                         ::testing::Values("Level_Tutorial.json", "Level_Rift.json", "Level_City.json",
                                           "Level_Hive.json", "Level_Core.json", "Level_Race.json"),
                         TestName);

// The skip chord's path through a level: from the current task to the named one.
void SkipTo(MissionManager& missions, const std::string& task)
{
    for (size_t i = 0; i < missions.taskList.size() && missions.GetCurrentTaskName() != task; ++i) missions.NextTask();
}

class CampaignScripts : public CampaignLevels
{
};

// The Rift's fights end in its script's pull, which hands over to the City; the hive boss
// wakes when its kill task comes, the final boss when the task named by its "TaskName" does.
TEST_P(CampaignScripts, TheLevelsScriptedEventsComeOnTheirTasks)
{
    MissionManager& missions = *engine.app->missionManager;
    if (file == "Level_Rift.json")
    {
        SkipTo(missions, "Event_Suck");
        ASSERT_EQ(missions.GetCurrentTaskName(), "Event_Suck");
        Run(17 * 60);
        EXPECT_EQ(engine.app->run.requestedState, APP_FADE_RELOAD);
        EXPECT_EQ(engine.app->run.levelFile, "Level_City.json");
    }
    else if (file == "Level_Hive.json")
    {
        const C_ShootingBoss* hive = objects->FindComponentOf<C_ShootingBoss>("HiveBoss");
        ASSERT_NE(hive, nullptr);
        SkipTo(missions, "Vanguard");
        Run(60);
        EXPECT_FALSE(hive->awake) << "asleep before its task";
        SkipTo(missions, "Hive");
        Run(10);
        EXPECT_TRUE(hive->awake);
    }
    else
    {
        const C_LaserBoss* core = objects->FindComponentOf<C_LaserBoss>("Destroyer");
        ASSERT_NE(core, nullptr);
        SkipTo(missions, "Shield");
        Run(60);
        EXPECT_FALSE(core->screamed) << "asleep before its task";
        SkipTo(missions, "FinalCore");
        for (int i = 0; i < 1200 && !core->awake; ++i) Run(1);
        EXPECT_TRUE(core->screamed);
        EXPECT_TRUE(core->awake);
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignScripts,
                         ::testing::Values("Level_Rift.json", "Level_Hive.json", "Level_Core.json"), TestName);

// Across the campaign: each level starts with what the one before it left, weapons unlock on
// tasks in at least three levels and the Nebulus once, and the player ends with the full wheel.
TEST(CampaignUnlocks, WeaponsUnlockAlongTheCampaignToTheFullWheel)
{
    Unlocks carried;
    int unlockLevels = 0, nebulusTasks = 0;
    for (const std::string& level : LevelList)
    {
        SCOPED_TRACE(level);
        const Json::Value data = ReadJson(ASSETS + "data/level/" + level);
        std::vector<bool> start;
        for (const Json::Value& bit : data["levelattribute"]["WeaponUnlock"]) start.push_back(bit.asBool());
        if (!carried.weapons.empty())
        {
            EXPECT_EQ(start, carried.weapons);
        }
        bool unlocks = false;
        for (const Json::Value& task : data["task"])
        {
            unlocks = unlocks || task.isMember("WeaponUnlock");
            nebulusTasks += task["bNebulus"].asBool() ? 1 : 0;
        }
        unlockLevels += unlocks ? 1 : 0;
        const Unlocks after = UnlocksAfter(data);
        EXPECT_TRUE(!carried.nebulus || after.nebulus) << "the Nebulus stays available";
        carried = after;
    }
    EXPECT_GE(unlockLevels, 3);
    EXPECT_EQ(nebulusTasks, 1);
    EXPECT_EQ(carried.weapons, std::vector<bool>(4, true));
    EXPECT_TRUE(carried.nebulus);
}
