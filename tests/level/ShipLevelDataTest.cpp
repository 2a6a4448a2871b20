// The data of every shipped level that has the player's ship, loaded and started by the real
// level loader on a headless engine: every object the ship's code finds by name is there with
// the components it is used through, the ship's double sits right before it, the level's pool
// reservation covers what the level and its code create, every model animation, sprite and
// sound event the ship asks for exists under its exact name, every interface quad can be
// seen, the won banner's shine grows and the bursts the code makes are groups of emitters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "combat/C_UnitVital.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/ComponentType.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_ForceFieldDoor.h"
#include "enemies/C_InvulnerableShield.h"
#include "enemies/C_LaserBoss.h"
#include "enemies/C_MissileSpawner.h"
#include "enemies/C_Ray.h"
#include "enemies/C_ShootingBoss.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_Transfer.h"
#include "enemies/C_Vanguard.h"
#include "enemies/C_WeaponBossLaser.h"
#include "game/MissionManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Trail.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "ship/C_Character.h"

namespace
{
namespace fs = std::filesystem;

// Starts shipped levels through the real loader and compares what comes up with tables of names
// kept here. A test's fixture runs one headless engine; StartLevel swaps levels on it, and
// ForEachShipLevel hands a check the levels whose ship carries the Character component. Later
// tests start one named test level instead and count or play what it holds. The tables are copies
// of names used in the ship's code, so a name added there is covered only once it is added here
// too. Indices and component pointers belong to the level just started and must be looked up again
// after the next StartLevel.
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
constexpr int UPDATES = 10; // Frames run after the start, so that what the first updates create counts too
// A fixed step makes the frame bounds below readable as game time: 600 frames are 10 seconds and
// 3000 are 50.
constexpr float FRAME = 1.0f / 60.0f;

// An object the ship's code finds by exact name, and the components it uses it through.
struct LookedUp
{
    const char* name;
    // Keys as ComponentTypeFromKey reads them. They are plain text, so a misspelt key shows up
    // when the test runs and not when it is compiled.
    std::vector<const char*> components;
};

// Each row lists what the object must have at least; further components do not fail the check.
// Task_DefendTimer, for one, is only asked for its MeshAlpha. When the ship's code starts to use
// another component of one of these objects, its row has to grow too.
const std::vector<LookedUp> LOOKED_UP = {
    {"Character",
     {"Transform", "RigidBody", "Collider", "Mesh", "Sound", "UnitVital", "Shield", "WeaponEnergy", "Destroy",
      "Character", "DrawCharacterInfo"}},
    {"Character_Camera", {"Transform", "Camera", "CameraFollow", "CamCollider"}},
    {"Character_Shield", {"Transform", "Mount", "MeshAlpha", "Sound"}},
    {"Character_Model_Body_Birdo", {"Transform", "Mount", "Mesh"}},
    {"Character_Model_Engine_Birdo", {"Transform", "Mount", "Mesh", "Sound"}},
    {"Character_WeaponMachineGun", {"Transform", "Mount", "Mesh", "Sound", "WeaponMachineGun", "WeaponNebulus"}},
    {"Character_Weapon_ChainLightningGun", {"Transform", "Mount", "Mesh", "WeaponChainLightningGun"}},
    {"Character_WeaponShockWaveGun", {"Transform", "Mount", "Mesh", "Sound", "WeaponShockWaveGun"}},
    {"Character_Weapon_ShotGun", {"Transform", "Mount", "Mesh", "Sound", "WeaponShotGun"}},
    {"Character_NavArrow_S", {"Transform", "Mount", "MeshAlpha"}},
    {"Character_NavArrow", {"Transform", "Mount", "MeshAlpha"}},
    {"Character_NavRing", {"Transform", "Mount", "MeshAlpha"}},
    {"Character_Crosshair", {"Transform", "UI"}},
    {"Character_LightEngine", {"Transform", "Mount", "LightPoint"}},
    {"Character_LightShield", {"Transform", "Mount", "LightPoint"}},
    {"Character_Model_Thruster", {"Transform", "Mount", "Particle"}},
    {"Character_Model_Thruster_S1", {"Transform", "Mount", "Particle"}},
    {"Character_Model_Thruster_S2", {"Transform", "Mount", "Particle"}},
    {"Character_Model_Strafe_1", {"Transform", "Mount", "Particle"}},
    {"Character_Model_Strafe_2", {"Transform", "Mount", "Particle"}},
    {"Character_EmitterBrake", {"Transform", "Particle"}},
    {"HealthBar", {"Transform", "MeshAlpha", "Sound"}},
    {"HealthBarBack", {"Transform", "MeshAlpha"}},
    {"EnergyBar", {"Transform", "MeshAlpha"}},
    {"EnergyBarBack", {"Transform", "MeshAlpha"}},
    {"ShieldBar", {"Transform", "MeshAlpha"}},
    {"ShieldBarBack", {"Transform", "MeshAlpha"}},
    {"UI_UnitVital", {"Transform"}},
    {"UI_UnitEnergy", {"Transform"}},
    {"Task_DefendTimer", {"MeshAlpha"}},
    {"IdleEngine", {"Sound"}},
    {"CharacterEngineLoop", {"Sound"}},
    {"Sevrina", {"Sound"}},
    {"SevrinaEnergy", {"Sound"}},
    {"ScrapeMetal", {"Transform", "Sound"}},
    {"ScrapeLinear", {"Transform", "Sound"}},
    {"ScrapeWeird", {"Transform", "Sound"}},
    {"CharacterExplode", {"Sound"}},
    {"Boundary", {"LevelBoundary"}},
};

// These bars stand in LOOKED_UP as well, which covers their components. This list drives the extra
// check that each belongs to a group.
const char* const BARS[] = {"HealthBar", "HealthBarBack", "EnergyBar", "EnergyBarBack", "ShieldBar", "ShieldBarBack"};

// The prefabs the ship's code instantiates.
const char* const SHIP_PREFABS[] = {
    "Character_UI_Weapon.json",     "Character_UI_WeaponController.json", "UI_White.json",
    "EmitterGroupShield.json",      "Character_UI_DamageFeedback.json",   "Character_UI_VictoryBanner.json",
    "Character_UI_ShinyLight.json", "Character_UI_RunningLight.json",     "Character_UI_RunningLight2.json",
    "Character_UI_VictoryFont.json"};

// The models the arrival and the HUD find by name.
const char* const MENU_MODELS[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};

// All of these are expected in one model, the one on Character_Model_Engine_Birdo.
const char* const ENGINE_ANIMATIONS[] = {"Idle",       "Boost_O",    "Boost_C",      "Brake",
                                         "StrafeUp_O", "StrafeUp_C", "StrafeDown_O", "StrafeDown_C"};

// Objects whose models must each have the "Docking" animation. The special weapons are not among
// them and have their own test.
const char* const WEAPONS[] = {"Character_WeaponMachineGun", "Character_Weapon_ChainLightningGun",
                               "Character_WeaponShockWaveGun", "Character_Weapon_ShotGun"};

// Sprite names per object whose texture must hold them: the crosshair and the label show the
// weapon labels, the wheel icons their icons, locked and hovered.
const std::vector<std::string> LABELS = {"MachineGun", "Maelstrom", "ShockwaveBlaster", "Scattershot"};
const std::vector<std::string> WHEEL = {"Nebulus",   "NebulusHover",   "Maelstrom",   "MaelstromHover",
                                        "Shockwave", "ShockwaveHover", "Scattershot", "ScattershotHover",
                                        "Locked",    "LockedHover"};

// Events the ship's code starts by name; a name with a count is drawn among name, name1 .. name(count - 1).
const std::vector<std::pair<std::string, int>> SHIP_EVENTS = {{"FlyIn", 1},
                                                              {"BoostRepeat", 1},
                                                              {"RaceStart", 1},
                                                              {"FastFly", 1},
                                                              {"Boost", 1},
                                                              {"BoostStop", 1},
                                                              {"Locking", 1},
                                                              {"EnergyShield", 3},
                                                              {"Bang", 18},
                                                              {"CharacterExplosion", 1},
                                                              {"Explosion", 8},
                                                              {"HiveExplosion", 1},
                                                              {"CoreSingularity", 1},
                                                              {"VO-WarningHullDamage", 1},
                                                              {"VO-WarningShieldsDeactivated", 1},
                                                              {"VO-ShieldsAtFullPower", 1},
                                                              // The guns' and the weapon energy's
                                                              {"Laser", 1},
                                                              {"WeaponTravel", 1},
                                                              {"MagnetBullet", 1},
                                                              {"ShockWave", 1},
                                                              {"ShockwaveExplosion", 2},
                                                              {"ShotGun", 2},
                                                              {"ChainLightning", 1},
                                                              {"ForkShot", 1},
                                                              {"ForkLoop", 1},
                                                              {"VO-NotEnoughEnergy", 1}};

constexpr const char* WEAPONS_TEST_LEVEL = "Level_WeaponsTest.json";
constexpr int PLAYER_SIDE = 1; // "WeaponOwner" of the ship and of what its guns never strike

Json::Value ReadJson(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Names the file in any assertion that fails while ParseJson runs. The trace ends when this
    // function returns.
    SCOPED_TRACE(path);
    return ParseJson(text.str());
}

// Every event of every bank that "banks.json" names.
std::set<std::string> BankEvents()
{
    // A set, because banks may repeat an event and the checks only ask whether a name exists. Bank
    // paths are relative to the sounds folder.
    std::set<std::string> events;
    const Json::Value banks = ReadJson(ASSETS + "data/sound/banks.json");
    for (const std::string& bank : banks.getMemberNames())
    {
        const Json::Value file = ReadJson(ASSETS + "sounds/" + banks[bank]["Path"].asString());
        for (const std::string& event : file["events"].getMemberNames()) events.insert(event);
    }
    return events;
}

// "audioName" of every sound configuration in value, at any depth.
void CollectAudioNames(const Json::Value& value, std::set<std::string>& out)
{
    // Scalars match neither branch, which ends the recursion. An object that holds an array of
    // objects with "audioName": "Boost" is walked object, array, object, and adds Boost. An
    // "audioName" that is not a string is searched like any other value.
    if (value.isObject())
    {
        for (const std::string& key : value.getMemberNames())
        {
            if (key == "audioName" && value[key].isString()) out.insert(value[key].asString());
            else CollectAudioNames(value[key], out);
        }
    }
    else if (value.isArray())
    {
        for (const Json::Value& element : value) CollectAudioNames(element, out);
    }
}

std::vector<std::string> ShippedLevels()
{
    std::vector<std::string> levels;
    for (const fs::directory_entry& entry : fs::directory_iterator(ASSETS + "data/level"))
    {
        const std::string name = entry.path().filename().string();
        // TEST.json is left out because it is the file SaveReservedCounts writes its dump to, not
        // a level to be played.
        if (entry.is_regular_file() && entry.path().extension() == ".json" && name != "TEST.json")
            levels.push_back(name);
    }
    // The order of directory iteration is unspecified. Sorting makes each run start the levels in
    // the same sequence, which matters because they follow one another on one engine.
    std::sort(levels.begin(), levels.end());
    return levels;
}

class ShipLevelData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.Start();
        levels = engine.app->levelManager.get();
        objects = engine.app->objectManager.get();
        levels->assetRoot = ASSETS;
        // Keeps anything a level start may save out of the real Documents folder, and gives each
        // test an empty one.
        levels->documentsFolder = MakeTempFolder("caldrune-shiplevel-") + "/Documents/Caldrune/";
        // Both loads read below assetRoot, so they must come after it is set. The sprite sheets
        // are loaded once here and stay in use for each level the test starts.
        levels->LoadConfig();
        levels->LoadAnimationList();
    }

    void TearDown() override
    {
        // The engine stops first so that its last lines still reach the sink. The sink captures
        // this fixture and is therefore replaced before the fixture is destroyed.
        engine.Stop();
        Console::SetSink({});
    }

    // Switches to the level and starts it as the game does; true when it has the ship.
    bool StartLevel(const std::string& level)
    {
        // From here on lines holds only what this level prints, from loading onwards. The tests
        // that search for "not found" rely on it.
        lines.clear();
        levels->InitOnSpawn = false;
        // The engine may still hold the level of an earlier call. Its objects are deinitialised
        // while they exist, then cleared, and only then is the new file named, loaded and started.
        objects->DeinitializeAll();
        engine.app->ClearLevel();
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
        engine.app->StartLevel();
        // The name alone is not enough: an object called Character without the Character component
        // does not count as the ship.
        const GameObject* ship = objects->FindObject("Character");
        return ship && ship->HasComponent(CT_Character);
    }

    // The configuration of the named object's component, null when either is missing.
    Json::Value Config(const std::string& name, int type)
    {
        // The search goes by name, so among objects that share one it reads the object FindObject
        // returns. A null result does not stop the caller: reading a key from it as a string gives
        // an empty string, and the failure appears in the assertion that uses it.
        const GameObject* o = objects->FindObject(name);
        const Component* c = o ? objects->GetComponentOfType(type, o->Slot(type)) : nullptr;
        return c ? c->config : Json::Value();
    }

    // Every ship level in turn, started; the check gets the level's name.
    template <typename Check>
    void ForEachShipLevel(Check check)
    {
        // Counts the levels that were really checked. Without the expectation at the end, a loader
        // that started no ship at all would let these tests pass without checking anything.
        int shipLevels = 0;
        for (const std::string& level : ShippedLevels())
        {
            // A level has to be started before it can be known to lack the ship, so levels without
            // one cost a full start as well.
            if (!StartLevel(level)) continue;
            SCOPED_TRACE(level);
            ++shipLevels;
            // An ASSERT that fails inside the check returns from the lambda only. The loop goes
            // on, so one run reports the failures of several levels.
            check(level);
        }
        EXPECT_GT(shipLevels, 0) << "no shipped level has the ship";
    }

    HeadlessEngine engine;
    LevelManager* levels = nullptr;
    ObjectManager* objects = nullptr;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(ShipLevelData, EveryObjectTheShipLooksUpIsThereWithItsComponents)
{
    ForEachShipLevel([&](const std::string&) {
        for (const LookedUp& wanted : LOOKED_UP)
        {
            const GameObject* o = objects->FindObject(wanted.name);
            if (!o)
            {
                // Records the failure and moves on instead of asserting, so one run names all
                // missing objects of the level. The continue also keeps the null pointer out of
                // the component loop.
                ADD_FAILURE() << "no object \"" << wanted.name << "\"";
                continue;
            }
            for (const char* key : wanted.components)
                EXPECT_TRUE(o->HasComponent(ComponentTypeFromKey(key))) << wanted.name << " has no " << key;
        }
        // The bars' tags are rewritten so they are never saved: a group keeps them in the layer.
        for (const char* bar : BARS)
        {
            const GameObject* o = objects->FindObject(bar);
            // Asserts, unlike the loop above, because the next line dereferences the object. A
            // missing bar ends the check of this level before the prefabs and models are looked
            // at.
            ASSERT_NE(o, nullptr) << bar;
            EXPECT_NE(o->groupRoot, -1) << bar << " is not a member of a group";
        }
        for (const char* prefab : SHIP_PREFABS)
            EXPECT_TRUE(fs::is_regular_file(ASSETS + "data/gameobjects/" + prefab)) << prefab;
        // The code asks for a model by its .obj name, and Scene::FileFor turns that into the file
        // on disk, so the name itself need not exist as a file.
        for (const char* model : MENU_MODELS)
            EXPECT_TRUE(fs::is_regular_file(ASSETS + "models/" + Scene::FileFor(model))) << model;
    });
}

TEST_F(ShipLevelData, TheShipsDoubleIsTheObjectRightBeforeIt)
{
    ForEachShipLevel([&](const std::string&) {
        const int ship = objects->FindObjectIndex("Character");
        // Index 0 would leave no object before the ship, and ship - 1 is used as an index below.
        // With the ship at 7, object 6 must be both its group root and its double.
        ASSERT_GE(ship, 1) << "nothing precedes the ship";
        // The double follows the ship every frame: its own group root, a bare transform, so
        // that nothing else is dragged onto the ship.
        EXPECT_EQ(objects->GetObject(ship)->groupRoot, ship - 1);
        const GameObject* twin = objects->GetObject(ship - 1);
        // Walks the component types by number instead of from a list, so a type added later is
        // covered without a change here. The transform is skipped and then required separately.
        for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
        {
            if (type == CT_Transform) continue;
            EXPECT_FALSE(twin->HasComponent(type)) << twin->name << " has " << ComponentKey(type);
        }
        EXPECT_TRUE(twin->HasComponent(CT_Transform));
    });
}

TEST_F(ShipLevelData, ReservedCountsCoverWhatTheLevelCreates)
{
    ForEachShipLevel([&](const std::string& level) {
        for (int i = 0; i < UPDATES; ++i) engine.app->Update(FRAME);
        const Json::Value reserved = levels->ReadReservedCounts();
        ASSERT_TRUE(reserved.isObject());
        // Compares the reservation with the objects that exist now, so it has to follow the
        // updates. A count larger than needed is accepted; only a shortfall is named.
        const std::vector<std::string> shortfalls = ReservedShortfalls(level, reserved, *objects);
        EXPECT_TRUE(shortfalls.empty()) << JoinLines(shortfalls);
    });
}

using ReservedShortfallLines = HeadlessObjectsTest;

TEST_F(ReservedShortfallLines, NameEachCountALevelIsShortOfWithWhatItNeedsAndHas)
{
    // Both objects get a transform and a mesh, so the level needs two of each.
    for (int i = 0; i < 2; ++i)
    {
        const int object = om->CreateObject("Thing", "", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_Mesh, Json::Value(), Json::Value());
    }
    // The count is asked for and not taken to be 2, since the fixture may hold objects of its own.
    const int objects = om->ObjectCount();
    // Covers three cases at once: goVec is one too small, Transform has 9 where 2 are needed and
    // stays unnamed, and Mesh is absent and counts as 0. The closing hint is expected once, after
    // the shortfalls.
    const Json::Value reserved = ParseJson(R"({"goVec": )" + std::to_string(objects - 1) + R"(, "Transform": 9})");
    EXPECT_EQ(
        ReservedShortfalls("Level_X.json", reserved, *om),
        (std::vector<std::string>{
            "Level_X.json: vecReserved.goVec needs " + std::to_string(objects) + ", has " + std::to_string(objects - 1),
            "Level_X.json: vecReserved.Mesh needs 2, has 0",
            "Press Ctrl+T in the level, then run tools/update_reserved.py on Level_X.json",
        }));
    // Counts that match exactly are enough, with no spare needed.
    const Json::Value enough = ParseJson(R"({"goVec": )" + std::to_string(objects) + R"(, "Transform": 2, "Mesh": 2})");
    EXPECT_TRUE(ReservedShortfalls("Level_X.json", enough, *om).empty());
}

TEST_F(ShipLevelData, AnimationsSpritesAndSoundEventsExistUnderTheirNames)
{
    const std::set<std::string> events = BankEvents();
    ForEachShipLevel([&](const std::string&) {
        const auto modelOf = [&](const std::string& name) { return Config(name, CT_Mesh)["mesh"].asString(); };
        // The model is loaded straight from the assets and apart from the one the renderer holds.
        // A duration above 0 serves as proof that the animation exists under exactly this name.
        Scene engineModel(modelOf("Character_Model_Engine_Birdo"));
        engineModel.Load(ASSETS);
        for (const char* animation : ENGINE_ANIMATIONS)
            EXPECT_GT(engineModel.GetAnimationDuration(animation), 0) << engineModel.name << " lacks " << animation;
        for (const char* weapon : WEAPONS)
        {
            Scene model(modelOf(weapon));
            model.Load(ASSETS);
            EXPECT_GT(model.GetAnimationDuration("Docking"), 0) << model.name << " lacks Docking";
        }

        // The assertion inside leaves only this lambda, so a texture without a sheet does not keep
        // the other textures from being checked.
        const auto expectSprites = [&](const std::string& texture, const std::vector<std::string>& names) {
            const auto sheet = levels->spriteSheets.find(texture);
            ASSERT_NE(sheet, levels->spriteSheets.end()) << texture << " has no sprite sheet";
            for (const std::string& name : names)
            {
                const auto& list = sheet->second.animations;
                EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.name == name; }))
                    << texture << " lacks " << name;
            }
        };
        const auto prefab = [](const char* file) { return ReadJson(ASSETS + "data/gameobjects/" + file); };
        // The crosshair is an object of the level, so its texture comes from the started level.
        // The label and the wheel icons are prefabs the code creates later, so theirs is read from
        // the prefab files.
        expectSprites(Config("Character_Crosshair", CT_UI)["texture"].asString(), LABELS);
        expectSprites(prefab("Character_UI_Weapon.json")["MeshAlpha"]["texture"].asString(), LABELS);
        expectSprites(prefab("Character_UI_WeaponController.json")["MeshAlpha"]["texture"].asString(), WHEEL);

        std::set<std::string> wanted;
        for (const auto& [name, count] : SHIP_EVENTS)
        {
            // Variant 0 has no number: EnergyShield with count 3 gives EnergyShield, EnergyShield1
            // and EnergyShield2.
            for (int v = 0; v < count; ++v) wanted.insert(v ? name + std::to_string(v) : name);
        }
        for (int i = 0; i < objects->ObjectCount(); ++i)
        {
            const GameObject* o = objects->GetObject(i);
            // The table only knows names written in the code. Names given in the level's own sound
            // configurations are added here, for single sounds and instanced ones.
            for (const int type : {CT_Sound, CT_SoundInstance})
            {
                if (const Component* c = objects->GetComponentOfType(type, o->Slot(type)))
                    CollectAudioNames(c->config, wanted);
            }
        }
        // The files are read directly because nothing in this test makes the ship create these
        // prefabs.
        for (const char* file : SHIP_PREFABS) CollectAudioNames(prefab(file), wanted);
        for (const std::string& event : wanted) EXPECT_EQ(events.count(event), 1u) << "no sound event " << event;
    });
}

TEST_F(ShipLevelData, EveryInterfaceQuadLiesInsideTheDepthRange)
{
    // A quad's z is its clip depth: beyond -1 to 1 it is clipped away and never seen.
    ForEachShipLevel([&](const std::string&) {
        // Positions are read straight after the start with no frame run, so this covers where the
        // level puts the quads and not where later updates move them.
        for (int i = 0; i < objects->ObjectCount(); ++i)
        {
            const GameObject* o = objects->GetObject(i);
            const C_Transform* t = objects->GetComponentOf<C_Transform>(i);
            if (!o->HasComponent(CT_UI) || !t) continue;
            EXPECT_GE(t->position.z, -1.0f) << o->name;
            EXPECT_LE(t->position.z, 1.0f) << o->name;
        }
    });
}

TEST_F(ShipLevelData, AWonBannersShineGrows)
{
    // With a zero step the shine never reaches its width and a won banner never ends.
    ForEachShipLevel([&](const std::string&) {
        const Json::Value step = Config("Character", CT_Character)["VB_ShiningScaleStep"];
        // A missing key gives a null value, which fails here and so never reaches the indexing
        // below.
        ASSERT_TRUE(step.isArray());
        // Growth along one axis is enough; the other step may be zero.
        EXPECT_TRUE(step[0].asDouble() > 0.0 || step[1].asDouble() > 0.0);
    });
}

TEST_F(ShipLevelData, TheBurstsTheCodeMakesAreGroupsOfEmitters)
{
    ASSERT_TRUE(StartLevel("Level_FlightTest.json"));
    // The weak point's burst has a fixed file name, while the ship's own is whatever its Destroy
    // component names, so it is taken from the level.
    const std::string destroyGroup = Config("Character", CT_Destroy)["particleJson"].asString();
    for (const std::string& file : {std::string("EmitterGroupWeakPoint.json"), destroyGroup})
    {
        SCOPED_TRACE(file);
        // Leaves only the lines that this prefab prints for the comparison at the end of the loop.
        lines.clear();
        const GameObject* root = objects->GetObject(levels->InstantiatePrefab(file, "Burst", "dontsave", ""));
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(root->members.empty());
        for (const int member : root->members) EXPECT_TRUE(objects->GetObject(member)->HasComponent(CT_Particle));
        // Compared with an empty list, not tested with empty(), so that a failure shows the lines
        // themselves.
        EXPECT_EQ(lines, std::vector<std::string>{});
    }
}

TEST_F(ShipLevelData, StartingAndFlyingPrintsNoNotFound)
{
    ForEachShipLevel([&](const std::string&) {
        // The lines were cleared before the level was loaded, so messages from loading, starting
        // and these frames are all searched.
        for (int i = 0; i < UPDATES; ++i) engine.app->Update(FRAME);
        for (const std::string& line : lines) EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    });
}

TEST_F(ShipLevelData, SpecialWeaponsFindTheirAnimationAndSoundEvents)
{
    const std::set<std::string> events = BankEvents();
    int specials = 0;
    ForEachShipLevel([&](const std::string&) {
        const GameObject* singularity = objects->FindObject("Character_WeaponSingularityGun");
        // Both the object and its component are needed. An object that has only the name is
        // neither counted nor checked, though it still takes part in the limit of one special
        // weapon below.
        if (singularity && singularity->HasComponent(CT_WeaponSingularityGun))
        {
            ++specials;
            Scene model(Config("Character_WeaponSingularityGun", CT_Mesh)["mesh"].asString());
            model.Load(ASSETS);
            EXPECT_GT(model.GetAnimationDuration("Shoot"), 0) << model.name << " lacks Shoot";
            for (const char* event : {"Singularity", "Trigger", "Explosion"})
                EXPECT_EQ(events.count(event), 1u) << event;
        }
        const GameObject* field = objects->FindObject("Character_WeaponTimeDilationGun");
        if (field && field->HasComponent(CT_WeaponTimeDilationGun))
        {
            ++specials;
            EXPECT_EQ(events.count("TimeDilation"), 1u);
        }
        // The fork gun is checked where it is found but not added to specials, so a set of levels
        // without it still passes.
        const GameObject* fork = objects->FindObject("Character_Weapon_ForkLightningGun");
        if (fork)
        {
            for (const char* key : {"Transform", "Mount", "Sound", "WeaponForkLightningGun"})
                EXPECT_TRUE(fork->HasComponent(ComponentTypeFromKey(key))) << "the fork gun has no " << key;
        }
        // One special weapon at most: they all answer the same press.
        EXPECT_LE((singularity ? 1 : 0) + (field ? 1 : 0) + (fork ? 1 : 0), 1);
    });
    // One level holds one special weapon at most, so a count of two takes two different levels,
    // and they must hold the singularity or the time dilation gun.
    EXPECT_GE(specials, 2);
}

// The weapons test level holds every kind of target the guns treat apart: "Enemy" units with
// health and a destruction burst, a swarm whose members are alive after a few frames, a unit
// behind an unreleased invulnerable shield and one of the ship's own side; and every gun is
// unlocked.
TEST_F(ShipLevelData, TheWeaponsTestLevelHoldsEveryKindOfTarget)
{
    ASSERT_TRUE(StartLevel(WEAPONS_TEST_LEVEL));
    // The swarm's members only come alive once frames have run, so counting straight after the
    // start would find too few.
    for (int i = 0; i < UPDATES; ++i) engine.app->Update(FRAME);
    int units = 0, shielded = 0, allies = 0, liveMembers = 0;
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* o = objects->GetObject(i);
        const auto has = [&](int type) { return o->HasComponent(type); };
        if (has(CT_Collider) && has(CT_RigidBody))
        {
            const int side = objects->GetComponentOf<C_Collider>(i)->weaponOwner;
            // Counted before the tag is looked at, because an ally need not be an "Enemy". The
            // ship is on this side as well and is left out by name.
            if (side == PLAYER_SIDE && o->name != PLAYER_SHIP_OBJECT) ++allies;
            // The continue skips the rest of the loop body, including the swarm part. That part
            // looks for the instanced versions of the collider and the body.
            if (o->tag != "Enemy" || !has(CT_UnitVital) || !has(CT_Destroy)) continue;
            const C_InvulnerableShield* shield = objects->GetComponentOf<C_InvulnerableShield>(i);
            // A unit is counted once, on one side or the other. One whose shield is already broken
            // can be hurt and so goes with the plain units.
            if (shield && !shield->broken) ++shielded;
            else ++units;
        }
        if (has(CT_ColliderInstance) && has(CT_RigidBodyInstance) && has(CT_TransformInstance))
        {
            // Counts records, not objects: one swarm object with five active records adds five.
            for (const InstanceTransform& record : objects->GetComponentOf<C_TransformInstance>(i)->instances)
                liveMembers += record.active ? 1 : 0;
        }
    }
    EXPECT_GE(units, 3) << "\"Enemy\" units with health and a burst";
    EXPECT_GE(shielded, 1) << "units behind an unreleased shield";
    EXPECT_GE(allies, 1) << "objects of the ship's side";
    EXPECT_GT(liveMembers, 0) << "live swarm members";
    const C_Character* ship = objects->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT);
    ASSERT_NE(ship, nullptr);
    // Counts the true entries, so a list that is too short fails just as a locked weapon does.
    EXPECT_EQ(std::count(ship->wheel.unlockedWeapons.begin(), ship->wheel.unlockedWeapons.end(), true), WEAPON_COUNT);
}

// The boss-weapons level holds both bosses' rigs as their code will find them, the final
// boss's guns have the "Shoot" their code plays, and its hyper beam, fired from the rig as it
// stands, first stops on an exploding asteroid.
TEST_F(ShipLevelData, TheBossWeaponsLevelHoldsBothRigsWithAsteroidsInTheHyperBeam)
{
    ASSERT_TRUE(StartLevel("Level_BossWeaponsTest.json"));
    for (int i = 0; i < UPDATES; ++i) engine.app->Update(FRAME);
    const GameObject* ball = objects->FindObject("HiveBossBall");
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->HasComponent(CT_WeaponBossMachineGun));
    const int destroyer = objects->FindObjectIndex("Destroyer");
    ASSERT_GE(destroyer, 0);
    int cages = 0, parts = 0, asteroids = 0, liveMembers = 0;
    C_WeaponBossLaser* hyper = nullptr;
    // Names are gathered in the loop and their models loaded after it.
    std::vector<std::string> shooters; // Objects whose gun plays "Shoot" on their model
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* o = objects->GetObject(i);
        if (o->HasComponent(CT_WeaponBossLaser) || o->HasComponent(CT_WeaponChargeLaser)) shooters.push_back(o->name);
        cages += o->HasComponent(CT_WeaponRampageLaser) ? 1 : 0;
        asteroids += o->HasComponent(CT_ExplodingAsteroids) ? 1 : 0;
        const C_Mount* mount = objects->GetComponentOf<C_Mount>(i);
        const bool onDestroyer = mount && mount->targetIndex == destroyer;
        // What makes a boss laser the hyper laser is that it is mounted on the Destroyer. One that
        // is mounted elsewhere is checked for "Shoot" but not fired.
        if (o->HasComponent(CT_WeaponBossLaser) && onDestroyer) hyper = objects->GetComponentOf<C_WeaponBossLaser>(i);
        if (o->HasComponent(CT_WeaponChargeLaser))
        {
            SCOPED_TRACE(o->name);
            EXPECT_TRUE(onDestroyer);
            EXPECT_TRUE(o->HasComponent(CT_UnitVital));
            // Gun parts are told apart by names that begin with a digit; the one other name
            // allowed is BossLaser_VitalOrgan, which is not counted as a part. The cast is needed
            // because isdigit is undefined for a negative char.
            const bool numbered = !o->name.empty() && std::isdigit(static_cast<unsigned char>(o->name[0]));
            EXPECT_TRUE(numbered || o->name == "BossLaser_VitalOrgan");
            parts += numbered ? 1 : 0;
        }
        if (const C_TransformInstance* records = objects->GetComponentOf<C_TransformInstance>(i);
            records && o->HasComponent(CT_ColliderInstance))
        {
            for (const InstanceTransform& record : records->instances) liveMembers += record.active ? 1 : 0;
        }
    }
    EXPECT_GE(cages, 1);
    EXPECT_GE(parts, 3);
    EXPECT_NE(objects->FindObject("BossLaser_VitalOrgan"), nullptr);
    EXPECT_GE(asteroids, 2);
    EXPECT_GT(liveMembers, 0) << "live swarm members";
    for (const std::string& name : shooters)
    {
        Scene model(Config(name, CT_Mesh)["mesh"].asString());
        model.Load(ASSETS);
        EXPECT_GT(model.GetAnimationDuration("Shoot"), 0) << name << ": " << model.name << " lacks Shoot";
    }
    ASSERT_NE(hyper, nullptr) << "no hyper laser mounted on the Destroyer";
    // Set directly on the weapon, so the beam is tried from the rig as placed, without waiting for
    // the boss to choose this attack.
    hyper->firing = true;
    bool charged = false;
    for (int i = 0; i < 2 * UPDATES && !charged; ++i)
    {
        engine.app->Update(FRAME);
        // The index is tested first because a beam that has hit nothing has no object to look up.
        // The loop ends in the first frame that stops on an asteroid and allows 20 frames for it.
        charged = hyper->hitObject >= 0 && objects->GetObject(hyper->hitObject)->HasComponent(CT_ExplodingAsteroids);
    }
    EXPECT_TRUE(charged) << "the hyper beam stops on " << hyper->hitObject;
}

TEST_F(ShipLevelData, TheBossTestLevelRunsItsHiveShieldDoorAndCoreOnItsTasks)
{
    ASSERT_TRUE(StartLevel("Level_BossTest.json"));
    MissionManager* missions = engine.app->missionManager.get();
    objects->FindComponentOf<C_Character>("Character")->controlEnabled = true;
    // Runs frames with the trigger held until the condition holds or the frames run out. The
    // condition is tested before each frame, so one that is already true costs none, and its value
    // is read once more for the result. The stages below continue one fight, so each depends on
    // the one before it and they cannot be reordered.
    const auto fire = [&](int frames, const std::function<bool()>& until) {
        for (int i = 0; i < frames && !until(); ++i)
        {
            // Set again before each update, so every frame begins with the button held whatever
            // the previous frame did to it.
            engine.app->inputManager->mouseButtons[MOUSE_LEFT] = KEY_HELD;
            engine.app->Update(FRAME);
        }
        return until();
    };
    const C_ShootingBoss* hive = objects->FindComponentOf<C_ShootingBoss>("HiveBoss");
    ASSERT_NE(hive, nullptr);
    // A slot of -1 is a gun that was not found, so a count of 0 means the boss found them all.
    EXPECT_EQ(std::count(hive->gunSlots.begin(), hive->gunSlots.end(), -1), 0);
    EXPECT_EQ(hive->rampageLasers.size(), 1u);
    EXPECT_GE(hive->hiveObjects.size(), 1u);
    EXPECT_TRUE(fire(UPDATES, [&] { return hive->awake; })) << "the first task wakes the hive boss";
    // The hive's own objects must be hidden once the boss is awake, so this has to follow the wait
    // above.
    for (const int prop : hive->hiveObjects) EXPECT_FALSE(objects->GetObject(prop)->active);
    // The kill is seen through the mission: only when the hive boss is dead does the task named
    // Shield become the current one. The bound leaves 50 seconds of game time for it.
    EXPECT_TRUE(fire(3000, [&] { return missions->GetCurrentTaskName() == "Shield"; }))
        << "the gun destroys the risen hive boss";
    const C_InvulnerableShield* shield = objects->FindComponentOf<C_InvulnerableShield>("BossTest_Relay");
    ASSERT_NE(shield, nullptr);
    EXPECT_TRUE(fire(UPDATES, [&] { return shield->broken; })) << "the second task breaks the relay's shield";
    const C_ForceFieldDoor* door = objects->FindComponentOf<C_ForceFieldDoor>("BossTest_Door");
    ASSERT_NE(door, nullptr);
    // An exact comparison of floats, so the door has to come to rest on 9 and not merely pass it.
    EXPECT_TRUE(fire(600, [&] { return door->frame == 9.0f; })) << "the door runs shut on the first task";
    EXPECT_TRUE(fire(1200, [&] { return missions->GetCurrentTaskName() == "FinalCore"; }))
        << "the gun destroys the relay";
    const C_LaserBoss* boss = objects->FindComponentOf<C_LaserBoss>("Destroyer");
    ASSERT_NE(boss, nullptr);
    // Checked together with the size below: no slot is -1 and there are three, so all three charge
    // lasers were found.
    EXPECT_EQ(std::count(boss->chargeLaserSlots.begin(), boss->chargeLaserSlots.end(), -1), 0);
    EXPECT_EQ(boss->chargeLaserSlots.size(), 3u);
    EXPECT_NE(boss->beamObject, -1);
    EXPECT_TRUE(fire(1200, [&] { return boss->awake; })) << "the core wakes on its task";
    // Ending begins when the core is destroyed, before the black hole takes the ship, so the two
    // are waited for separately.
    EXPECT_TRUE(fire(3000, [&] { return boss->ending; })) << "the gun destroys the core";
    EXPECT_TRUE(fire(3000, [&] { return BlackHoleReached(); })) << "the black hole takes the ship";
    // Searches the output of the whole fight, loading included, so an object that is only looked
    // up in a late stage is covered too.
    for (const std::string& line : lines) EXPECT_EQ(line.find("not found"), std::string::npos) << line;
}

// Every capturable module of the enemies test level finds its model's animations, its sound
// events and its capture effect, and a turret its four launchers.
TEST_F(ShipLevelData, TheEnemiesTestModulesFindTheirAnimationsSoundsAndEffects)
{
    const std::set<std::string> events = BankEvents();
    int modules = 0;
    ASSERT_TRUE(StartLevel("Level_EnemiesTest.json"));
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* o = objects->GetObject(i);
        const bool cannon = o->HasComponent(CT_Cannon);
        if (!cannon && !o->HasComponent(CT_EmptyModule)) continue;
        SCOPED_TRACE(o->name);
        ++modules;
        Scene model(Config(o->name, CT_Mesh)["mesh"].asString());
        model.Load(ASSETS);
        std::vector<const char*> animations = {"Activate", "Deactivate"};
        // The turret needs "Shoot" on top of the two animations that both kinds of module share.
        if (cannon) animations.push_back("Shoot");
        for (const char* animation : animations)
            EXPECT_GT(model.GetAnimationDuration(animation), 0) << model.name << " lacks " << animation;
        EXPECT_EQ(events.count("Conversion"), 1u);
        EXPECT_TRUE(o->HasComponent(CT_ModuleTask));
        // Only cannons and empty modules get this far, which is what makes the static_cast to
        // Base_Module hold. The type and the slot must be chosen by the same test, since a slot
        // only has meaning for its own type.
        const auto* module = static_cast<const Base_Module*>(objects->GetComponentOfType(
            cannon ? CT_Cannon : CT_EmptyModule, o->Slot(cannon ? CT_Cannon : CT_EmptyModule)));
        // Asserts because element 0 is read next. The size must be exactly 1: a second effect
        // group fails as well.
        ASSERT_EQ(module->convertEffectGroups.size(), 1u);
        EXPECT_FALSE(module->convertEffectGroups[0].empty());
        for (const int member : module->convertEffectGroups[0])
            EXPECT_TRUE(objects->GetObject(member)->HasComponent(CT_Particle));
        if (!cannon) continue;
        EXPECT_EQ(events.count("TurretShooting"), 1u);
        const std::vector<int>& launchers = static_cast<const C_Cannon*>(module)->launchers;
        EXPECT_EQ(launchers.size(), 4u);
        for (const int launcher : launchers)
        {
            EXPECT_TRUE(objects->GetObject(launcher)->HasComponent(CT_Mount));
            EXPECT_TRUE(objects->GetObject(launcher)->HasComponent(CT_WeaponEnemyNebulus));
        }
    }
    // An exact count, so a module added to the level means a change here, and a level that lost
    // one does not pass unnoticed.
    EXPECT_EQ(modules, 2) << "an empty module and a turret";
}

// The hazards level's vanguard: its model's three animations, its voice, its shield's burst
// and launchers that aim by it, each with missiles in stock.
TEST_F(ShipLevelData, TheHazardsTestVanguardFindsItsAnimationsVoiceShieldAndLaunchers)
{
    const std::set<std::string> events = BankEvents();
    ASSERT_TRUE(StartLevel("Level_HazardsTest.json"));
    int vanguards = 0;
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const C_Vanguard* vanguard = objects->GetComponentOf<C_Vanguard>(i);
        if (!vanguard) continue;
        ++vanguards;
        const std::string name = objects->GetObject(i)->name;
        Scene model(Config(name, CT_Mesh)["mesh"].asString());
        model.Load(ASSETS);
        for (const char* animation : {"Idle", "Activate", "Attack"})
            EXPECT_GT(model.GetAnimationDuration(animation), 0) << model.name << " lacks " << animation;
        EXPECT_EQ(events.count("Vanguard"), 1u);
        const C_UnitVital* vital = objects->GetComponentOf<C_UnitVital>(i);
        ASSERT_NE(vital, nullptr);
        // The shield has to face along the vanguard itself, so the stored index is that of the
        // object being checked.
        EXPECT_EQ(vital->shieldFacingObject, i);
        EXPECT_EQ(vital->weakPointBursts.size(), 1u);
        // An empty list would let the launcher loop pass without checking anything.
        ASSERT_FALSE(vanguard->spawnerObjects.empty());
        for (const int launcher : vanguard->spawnerObjects)
        {
            const C_MissileSpawner* missiles = objects->GetComponentOf<C_MissileSpawner>(launcher);
            const C_Spawner* stock = objects->GetComponentOf<C_Spawner>(launcher);
            ASSERT_NE(missiles, nullptr);
            ASSERT_NE(stock, nullptr);
            EXPECT_EQ(missiles->vanguardObject, i);
            // The stock must cover a full salvo: with a missileNumber of 4, three stocked objects
            // fail and four pass. The cast avoids comparing signed with unsigned.
            EXPECT_GE(static_cast<int>(stock->spawnObjects.size()), missiles->missileNumber);
        }
    }
    EXPECT_EQ(vanguards, 1);
}

// The mission's transfer beam has instance records to run, each with its trail, so a
// defend task's stream shows and flows.
TEST_F(ShipLevelData, TheMissionsTransferBeamHasRecordsThatFlow)
{
    ASSERT_TRUE(StartLevel("Level_FlightTest.json"));
    const int beam = engine.app->missionManager->taskTransferObject;
    C_Transfer* transfer = objects->GetComponentOf<C_Transfer>(beam);
    const C_TransformInstance* records = objects->GetComponentOf<C_TransformInstance>(beam);
    ASSERT_NE(transfer, nullptr);
    ASSERT_NE(records, nullptr);
    ASSERT_FALSE(records->instances.empty());
    // The two lists run in parallel, one direction for each record, so their sizes have to agree.
    EXPECT_EQ(transfer->directions.size(), records->instances.size());
    EXPECT_NE(objects->GetComponentOf<C_Trail>(beam), nullptr);
    EXPECT_NE(objects->GetComponentOf<C_Mesh>(beam), nullptr);
    transfer->startPosition = Vec3();
    // The stream runs from the origin straight along z, so a record has moved if its z is above 0.
    // The distance is long enough to keep records on their way.
    transfer->endPosition = Vec3(0.0f, 0.0f, 20000.0f);
    transfer->emit = true;
    // Updates the transfer alone and not the whole application, so the mission cannot change the
    // end points or the emit flag set above. The 200 steps are a little over 3 seconds.
    for (int i = 0; i < 200; ++i) transfer->Update(FRAME);
    int moving = 0;
    // The condition adds 1 for a record that is both active and past the start. A record that is
    // active but still at the origin does not count.
    for (const InstanceTransform& record : records->instances) moving += record.active && record.position.z > 0.0f;
    EXPECT_GT(moving, 0);
}

// Every ray of the hazards test level, those the ray carrier stocks among them, has a shooter
// whose stock is enemy bullets, and its model and both sounds exist.
TEST_F(ShipLevelData, TheHazardsTestRaysEachHaveAShooterAndTheCarrierStocksRays)
{
    const std::set<std::string> events = BankEvents();
    EXPECT_EQ(events.count("Ray"), 1u);
    EXPECT_EQ(events.count("EnemyRayShoot"), 1u);
    ASSERT_TRUE(StartLevel("Level_HazardsTest.json"));
    int rays = 0;
    int carried = 0;
    for (int i = 0; i < objects->ObjectCount(); ++i)
    {
        const GameObject* o = objects->GetObject(i);
        if (!o->HasComponent(CT_Ray)) continue;
        SCOPED_TRACE(o->name);
        ++rays;
        // The rays in the carrier's stock are separate objects that share this name, and the name
        // is how they are told from the three placed in the level.
        carried += o->name == "Eater_CarrierRay" ? 1 : 0;
        const auto* ray = static_cast<const C_Ray*>(objects->GetComponentOfType(CT_Ray, o->Slot(CT_Ray)));
        const GameObject* gun = objects->GetObject(ray->shooterObject);
        ASSERT_NE(gun, nullptr);
        EXPECT_TRUE(gun->HasComponent(CT_Mount));
        // Asserted, since the slot is used for the cast below and has no meaning without a
        // spawner.
        ASSERT_TRUE(gun->HasComponent(CT_Spawner));
        const auto* stock =
            static_cast<const C_Spawner*>(objects->GetComponentOfType(CT_Spawner, gun->Slot(CT_Spawner)));
        ASSERT_FALSE(stock->spawnObjects.empty());
        for (const int shot : stock->spawnObjects) EXPECT_TRUE(objects->GetObject(shot)->HasComponent(CT_Bullet));
        Scene model(Config(o->name, CT_Mesh)["mesh"].asString());
        model.Load(ASSETS);
        // A model with no points is one that did not load or has no shape to show.
        EXPECT_FALSE(model.points.empty()) << model.name;
        // A group's first member takes the group's transform: the size is the group's.
        EXPECT_GT(objects->GetComponentOf<C_Transform>(i)->scale.x, 100.0f);
    }
    EXPECT_EQ(rays, 6) << "three in the level and three in the carrier's stock";
    EXPECT_EQ(carried, 3);
    for (const std::string& line : lines) EXPECT_EQ(line.find("never fires"), std::string::npos) << line;
}

// The stock sky spans the whole level: were it a collider, every spot would be taken and a
// spawner with a spawn model would place nothing.
TEST_F(ShipLevelData, UnderTheStockSkyTheEnemiesTestPortalPlacesAtASpawnModelVertex)
{
    ASSERT_TRUE(StartLevel("Level_EnemiesTest.json"));
    ASSERT_NE(objects->FindObject("Skysphere"), nullptr);
    C_Spawner* portal = objects->FindComponentOf<C_Spawner>("Portal");
    const C_Transform* at = objects->FindComponentOf<C_Transform>("Portal");
    ASSERT_TRUE(portal && at);
    // The level is already loaded, so naming the mesh is not enough. The model is loaded by hand
    // here, and both fields are set to agree with each other.
    portal->spawnMesh = "SpawnPoints.obj";
    portal->spawnModel = engine.app->renderer->LoadModel(portal->spawnMesh);
    const Scene* model = engine.app->renderer->Model(portal->spawnModel);
    // More than one vertex gives the spawner a choice of places.
    ASSERT_TRUE(model && model->points.size() > 1);
    const std::vector<int> released = portal->Spawn(1);
    ASSERT_EQ(released.size(), 1u);
    const GameObject* drone = objects->GetObject(released[0]);
    // A returned index does not yet mean the drone was placed; it must also be active before its
    // position says anything.
    ASSERT_TRUE(drone->active) << "every vertex was taken";
    const Vec3 placed = objects->GetComponentOf<C_Transform>(released[0])->position;
    const bool atVertex = std::any_of(model->points.begin(), model->points.end(), [&](const Vec3& point) {
        // The vertices are in the model's own space, so each goes through the portal's matrix
        // before it is compared with the drone's position. The distance of 1 unit leaves room for
        // rounding.
        return Length(at->model.TransformPoint(point) - placed) < 1.0f;
    });
    EXPECT_TRUE(atVertex) << placed.x << " " << placed.y << " " << placed.z;
}
