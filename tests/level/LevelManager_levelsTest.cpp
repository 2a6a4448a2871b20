// Level files, layers, groups and prefabs becoming objects; the pool counts and their dump.
#include <json/reader.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "LevelTestSupport.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "editor/EditorGui.h"
#include "game/MissionManager.h"
#include "platform/Files.h"

namespace
{
using LevelManager_levelsTest = LevelTest;

// Global because the pools construct the probes themselves and a test has no other way to hand
// them a log. All probe types share it, which is how the order between types shows; a test clears
// it before use.
std::vector<std::string> callLog; // "type:pool:operation" of every probe call

// Takes the place of a real component in a pool and does nothing but log its load and init steps.
// TYPE makes each one a class of its own and gives the first number of its log entries.
template <int TYPE>
class Probe final : public Component
{
public:
    using Component::Component;
    static constexpr int kType = TYPE;
    void LoadImmediate() override { Record("LoadImmediate"); }
    void Load() override { Record("Load"); }
    void Initialize() override { Record("Initialize"); }
    void PostInitialize() override { Record("PostInitialize"); }

private:
    void Record(const char* op)
    {
        // An entry such as "77:1:Initialize" reads as type 77, slot 1 of that type's pool, step
        // Initialize.
        callLog.push_back(std::to_string(TYPE) + ":" + std::to_string(poolIndex) + ":" + op);
    }
};

// The component keys an object holds, in type order.
std::vector<std::string> Keys(ObjectManager* om, int object)
{
    std::vector<std::string> keys;
    const GameObject* o = om->GetObject(object);
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        // An index without an object gives an empty list, just like an object without components,
        // so an empty result alone does not prove that the object exists.
        if (o && o->HasComponent(type)) keys.push_back(ComponentKey(type));
    }
    return keys;
}

// The stream operator throws on malformed text, so a typing error in an expected value fails the
// test instead of comparing as null.
Json::Value Parse(const std::string& text)
{
    Json::Value v;
    std::istringstream in(text);
    in >> v;
    return v;
}

using Names = std::vector<std::string>;

// Counts the opens of one file through the kernel's file events, so the code under test
// needs no hook. Closes are watched too: the kernel merges identical events that follow
// each other unread, and an open-close pair between two opens keeps them apart.
class OpenCounter
{
public:
    // Non-blocking, so that read fails once the queue is empty. That failure ends the loop in
    // Take, which would otherwise wait for an event that never comes.
    explicit OpenCounter(const std::string& path) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd, 0);
        // The watch needs an existing file and follows the file itself, not its name: after a
        // replacement by rename, opens of the new file would not be counted.
        EXPECT_GE(inotify_add_watch(fd, path.c_str(), IN_OPEN | IN_CLOSE), 0) << path;
    }
    ~OpenCounter() { close(fd); }
    // A copy would close the same descriptor a second time.
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // Opens since the last call.
    int Take()
    {
        int opens = 0;
        // The bytes are read in place as event structures, so the buffer needs their alignment.
        // The kernel hands out whole events only, so none is split between two reads.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        {
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) ++opens;
                // Events vary in length: a fixed header and then len bytes of name. Stepping by
                // the header size alone would go wrong as soon as an event carried a name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int fd;
};
} // namespace

TEST_F(LevelManager_levelsTest, LevelBecomesObjectsInIndexOrder)
{
    // The indices used below count through the list of names: 0 to 3 are the built-in objects, 4
    // to 8 come from Full_A.json, 9 to 16 from Full_B.json, and 17 to 23 are made for the mission.
    // A change to either layer file shifts them.
    engine.app->run.levelFile = "Level_Full.json";
    engine.app->LoadLevel();
    // The mission's task display comes after the layers.
    EXPECT_EQ(
        ObjectNames(),
        (Names{
            "Screen",        "EditorCamera",  "FPS",      "Cursor",  "Skysphere",        "Rock",       "",
            "Lost",          "Lamp",          "Station",  "Core",    "ArmLeft",          "",           "",
            "Hollow",        "Bare",          "BareLamp", "Task_UI", "Task_DefendTimer", "Task_Timer", "Task_Waypoints",
            "Task_Transfer", "Task_Location", "Task_UI"}));
    // After a full walk this still names the last layer.
    EXPECT_EQ(engine.app->run.currentLayer, "Full_B.json");
    EXPECT_EQ(levels->LayerList, (Names{"Full_A.json", "Full_B.json"}));

    // The pick volume goes to objects with Transform and Collider, never to the sky.
    EXPECT_EQ(Keys(objects, 4), (Names{"Collider", "Transform"}));
    EXPECT_EQ(Keys(objects, 5), (Names{"Collider", "BodyPick", "Mesh", "Transform"}));
    EXPECT_EQ(Keys(objects, 6), (Names{"Collider", "BodyPick", "Transform"}));
    // An entry whose prefab cannot be read still becomes an object, only without components, so
    // the indices after it do not shift.
    EXPECT_TRUE(Keys(objects, 7).empty());
    EXPECT_TRUE(HasLine("Error | File : " + Fixtures() + "data/gameobjects/Nowhere.json not found"));
    // Overrides for components the prefab lacks add nothing.
    EXPECT_EQ(Keys(objects, 8), (Names{"LightPoint", "Transform"}));

    const GameObject* rock = objects->GetObject(5);
    EXPECT_EQ(rock->tag, "Env");
    EXPECT_EQ(rock->layer, "Full_A.json");
    EXPECT_EQ(rock->filename, "Rock.json");
    // config is the layer entry's override completed from the prefab, prototype the prefab's
    // values alone. Here the position [1, 2, 3] comes from the entry, while scale and rotation are
    // the prefab's and so appear in both.
    const C_Transform* t = objects->GetComponentOf<C_Transform>(5);
    EXPECT_EQ(t->config, Parse(R"({"position":[1.0,2.0,3.0],"scale":[2.0,2.0,2.0],"rotation":[0.0,90.0,0.0]})"));
    EXPECT_EQ(t->prototype, Parse(R"({"position":[0.0,0.0,0.0],"scale":[2.0,2.0,2.0],"rotation":[0.0,90.0,0.0]})"));
}

TEST_F(LevelManager_levelsTest, GroupRootIsFollowedByItsMembers)
{
    engine.app->run.levelFile = "Level_Full.json";
    engine.app->LoadLevel();
    // The root is an object of its own that holds only the group's transform. Its members are
    // created right after it, so root 9 has members 10 to 13, and each of them points back through
    // groupRoot.
    const GameObject* root = objects->GetObject(9);
    EXPECT_EQ(root->members, (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(Keys(objects, 9), Names{"Transform"});
    const Json::Value groupTransform = Parse(R"({"position":[0.0,0.0,50.0],"scale":[3.0,3.0,3.0]})");
    EXPECT_EQ(objects->GetComponentOf<C_Transform>(9)->config, groupTransform);

    for (int member = 10; member <= 13; ++member)
    {
        const GameObject* o = objects->GetObject(member);
        EXPECT_EQ(o->groupRoot, 9);
        EXPECT_EQ(o->groupName, "Station");
        EXPECT_EQ(o->layer, "Full_B.json");
    }
    // The first member takes the group transform, not its own override; what the group
    // leaves out keeps the member prefab's value (here its rotation; a carrier's scale).
    EXPECT_EQ(Keys(objects, 10), (Names{"Collider", "BodyPick", "Mesh", "Transform"}));
    EXPECT_EQ(objects->GetComponentOf<C_Transform>(10)->config,
              Parse(R"({"position":[0.0,0.0,50.0],"scale":[3.0,3.0,3.0],"rotation":[0.0,90.0,0.0]})"));
    // The prototype still holds the member prefab's own values, whatever the group put into
    // config.
    EXPECT_EQ(objects->GetComponentOf<C_Transform>(10)->prototype["rotation"][1].asFloat(), 90.0f);
    // Later members merge their overrides into their own prefab's values.
    EXPECT_EQ(objects->GetComponentOf<C_Transform>(11)->config,
              Parse(R"({"position":[-5.0,0.0,0.0],"scale":[1.0,1.0,6.0]})"));
    EXPECT_EQ(objects->GetObject(11)->tag, "Arm");
    // A member without a tag of its own takes the one given to the group, while member 11 keeps
    // its "Arm".
    EXPECT_EQ(objects->GetObject(12)->tag, "Base");
    EXPECT_EQ(objects->GetObject(13)->tag, "Base");
    EXPECT_TRUE(Keys(objects, 13).empty());
    // Every mount follows the first member, whatever target its own settings name.
    for (const int member : {11, 12})
    {
        const C_Mount* mount = objects->GetComponentOf<C_Mount>(member);
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->targetIndex, 10);
    }
    // Object 14 is a group without members: the root is made all the same, with its transform.
    EXPECT_TRUE(objects->GetObject(14)->members.empty());
    EXPECT_EQ(Keys(objects, 14), Names{"Transform"});
    // Object 15 is a group that gives no transform. Its root has the component nevertheless, with
    // a null config.
    EXPECT_TRUE(objects->GetComponentOf<C_Transform>(15)->config.isNull());
    EXPECT_EQ(objects->GetObject(15)->members, std::vector<int>{16});
    // Without a group transform the first member keeps its own prefab's one.
    EXPECT_EQ(objects->GetComponentOf<C_Transform>(16)->config, Json::Value(Json::objectValue));
}

TEST_F(LevelManager_levelsTest, FirstMemberOfAGroupKeepsTheTargetItsMountNames)
{
    // The returned index is the root's, and the members follow it directly: root + 1 is the first,
    // root + 2 the second.
    const int root = levels->InstantiatePrefab("GroupAnchored.json", "G", "dontsave", "");
    const C_Mount* anchor = objects->GetComponentOf<C_Mount>(root + 1);
    const C_Mount* follower = objects->GetComponentOf<C_Mount>(root + 2);
    ASSERT_NE(anchor, nullptr);
    ASSERT_NE(follower, nullptr);
    // Bound by the name it gives, later, not to itself: a group can hang on an object outside it.
    EXPECT_EQ(anchor->targetIndex, -1);
    // The name stays in the config, which is what a later binding has to go by while targetIndex
    // is -1.
    EXPECT_EQ(anchor->config["target"].asString(), "Elsewhere");
    // The second member is bound to the first at once, by index.
    EXPECT_EQ(follower->targetIndex, root + 1);
}

// The loader alone hands nothing on: the tasks come back to the caller, the missions stay
// empty, and the fog starts at the default near plane until the caller sets the camera's.
TEST_F(LevelManager_levelsTest, TheLoaderReturnsTheTasksForItsCaller)
{
    const LevelSections sections = levels->LoadLevelFile("Level_Full.json");
    EXPECT_TRUE(sections.read);
    // Checked with ASSERT because the next line reads the second task.
    ASSERT_EQ(sections.task.size(), 2u);
    EXPECT_EQ(sections.task[1]["name"].asString(), "second");
    EXPECT_FLOAT_EQ(sections.taskGlobal["time"].asFloat(), 30.0f);
    EXPECT_TRUE(engine.app->missionManager->taskList.empty());
    EXPECT_FLOAT_EQ(levels->attributes.fogNear, 1.0f);
}

TEST_F(LevelManager_levelsTest, AttributesAndTasksReachTheirUsers)
{
    engine.app->run.levelFile = "Level_Full.json";
    engine.app->LoadLevel();
    EXPECT_FLOAT_EQ(levels->attributes.fogFar, 900.0f);
    EXPECT_FLOAT_EQ(levels->attributes.fogNear, 0.5f);
    EXPECT_FLOAT_EQ(levels->attributes.victoryHangTime, 2.0f);
    // Colour channels are held as fractions of 255, so 167 becomes about 0.655.
    EXPECT_FLOAT_EQ(levels->attributes.fogColor[0], 167.0f / 255.0f);
    EXPECT_EQ(levels->attributes.WeaponUnlock, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(engine.app->missionManager->taskList.size(), 2u);
    EXPECT_FLOAT_EQ(engine.app->missionManager->countdown, 30.0f);
    // The countdown's start and end are task numbers of this level. A level without them gives -1,
    // as the second half of the test shows for the start.
    EXPECT_EQ(engine.app->missionManager->countdownStart, 1);
    EXPECT_EQ(engine.app->missionManager->countdownEnd, 2);

    // A later level without the key keeps the bits; the rest goes back to the defaults.
    engine.app->ClearLevel();
    // This level has no attributes at all, so whatever still has a value after the load was
    // carried over. Only WeaponUnlock may be: fog, raw attributes, tasks and countdown must not
    // leak from one level into the next.
    engine.app->run.levelFile = "Level_NoAttributes.json";
    engine.app->LoadLevel();
    EXPECT_EQ(levels->attributes.WeaponUnlock, (std::vector<bool>{true, true, false, false}));
    EXPECT_FLOAT_EQ(levels->attributes.fogFar, 200000.0f);
    EXPECT_FALSE(levels->attributes.noFog);
    EXPECT_TRUE(levels->attributes.raw.isNull());
    EXPECT_TRUE(engine.app->missionManager->taskList.empty());
    EXPECT_EQ(engine.app->missionManager->countdownStart, -1);
}

TEST_F(LevelManager_levelsTest, MissingLayerEndsTheLayerWalk)
{
    engine.app->run.levelFile = "Level_MissingLayer.json";
    engine.app->LoadLevel();
    // Built-ins, the first layer, the task display, the menu's task victory text
    EXPECT_EQ(objects->ObjectCount(), 4 + 5 + 6 + 1);
    // The name is set before the layer is read, so after a failure it tells which layer stopped
    // the walk.
    EXPECT_EQ(engine.app->run.currentLayer, "Missing.json");
    EXPECT_TRUE(HasLine("Error | File : " + Fixtures() + "data/layers/Missing.json not found"));
    // Layers listed after the missing one are not tried, so no line may mention the second layer.
    for (const std::string& line : lines) EXPECT_EQ(line.find("Full_B"), std::string::npos) << line;
}

TEST_F(LevelManager_levelsTest, PrefabIsReadOncePerLoadAndAfreshAtTheNext)
{
    const std::string root = UseAssetCopy();
    const std::string rock = root + "data/gameobjects/Rock.json";
    const std::string arm = root + "data/gameobjects/Arm.json";
    std::string entries;
    // Each entry ends with a comma, so the group entry can be appended directly after the last.
    for (int i = 0; i < 6; ++i) entries += R"({ "Filename" : "Rock.json" }, )";
    WriteText(root + "data/layers/Many.json",
              "{ \"gameobjects\" : [ " + entries + R"({ "Filename" : "Group3.json" } ] })");
    WriteText(root + "data/level/Level_Many.json",
              R"({ "layers" : [ { "Filename" : "Many.json" }, { "Filename" : "Many.json" } ] })");
    // The counters start after the files are in place and before the load, so only opens made by
    // the loader are in the first count.
    OpenCounter rockOpens(rock);
    OpenCounter armOpens(arm);

    // Twelve entries and two group members name the rock, four group members the arm.
    levels->LoadLevelFile("Level_Many.json");
    // Each of the two layer passes makes six rocks and a group of five, the root with four
    // members: 22 objects.
    EXPECT_EQ(objects->ObjectCount(), 2 * (6 + 5));
    EXPECT_EQ(rockOpens.Take(), 1);
    EXPECT_EQ(armOpens.Take(), 1);
    EXPECT_EQ(objects->GetComponentOf<C_Transform>(0)->config["scale"][0].asFloat(), 2.0f);

    engine.app->ClearLevel();
    WriteText(rock, R"({ "Transform" : { "scale" : [ 7.0, 7.0, 7.0 ] } })");
    // Writing the file opened it too. This call throws that event away, otherwise the next count
    // would be 2 instead of 1.
    rockOpens.Take();
    levels->LoadLevelFile("Level_Many.json");
    EXPECT_EQ(rockOpens.Take(), 1);
    EXPECT_EQ(armOpens.Take(), 1);
    // The new scale shows that the second load took its values from the changed file, not from
    // what the first load kept.
    EXPECT_EQ(objects->GetComponentOf<C_Transform>(0)->config["scale"][0].asFloat(), 7.0f);

    // A prefab spawned from code is one load of its own.
    levels->InstantiatePrefab("Group3.json", "G", "dontsave", "");
    levels->InstantiatePrefab("Group3.json", "G", "dontsave", "");
    // Each group names the arm twice, yet two spawns give two opens: a file is read once within a
    // spawn and again for the next one.
    EXPECT_EQ(armOpens.Take(), 2);
}

TEST_F(LevelManager_levelsTest, EveryEntryNamingAnUnreadablePrefabGetsItsOwnLines)
{
    const std::string root = UseAssetCopy();
    WriteText(
        root + "data/gameobjects/GroupOfBad.json",
        R"({ "groups" : [ { "Filename" : "Nowhere.json" }, { "Filename" : "Broken.json" }, { "Filename" : "NotObject.json" } ] })");
    // These four entries are used twice and become objects 0 to 7, with the rocks at 0 and 4,
    // hence the i % 4 below. The group's root is object 8 and its three unreadable members are 9
    // to 11.
    const std::string once =
        R"({ "Filename" : "Rock.json" }, { "Filename" : "Nowhere.json" }, { "Filename" : "Broken.json" }, { "Filename" : "NotObject.json" })";
    WriteText(root + "data/layers/Bad.json",
              "{ \"gameobjects\" : [ " + once + ", " + once + R"(, { "Filename" : "GroupOfBad.json" } ] })");
    WriteText(root + "data/level/Level_Bad.json", R"({ "layers" : [ { "Filename" : "Bad.json" } ] })");
    levels->LoadLevelFile("Level_Bad.json");

    const std::string prefabs = root + "data/gameobjects/";
    for (const std::string& line :
         {"Error | File : " + prefabs + "Nowhere.json not found", "File : " + prefabs + "Broken.json syntax error",
          "JSON: " + prefabs + "NotObject.json : the top level is not an object, default kept"})
    {
        // Three times per file: once for each of the two layer entries and once for the group
        // member. A failed read may not be remembered silently, or the later entries would get no
        // line.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 3) << line;
    }
    // Each failed read is followed by the line naming the entry that asked for it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  from layer Bad.json, object \"\""), 6);
    // One line for each of the group's three members. The root itself was read without trouble and
    // gets none.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  from group \"\" in layer Bad.json, object \"\""), 3);
    // Only the rocks get components: a failed read never leaves the last good prefab behind.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Keys(objects, i).empty(), i % 4 != 0) << i;
    // The root at 8 is left out: it is no failed read.
    for (int i = 9; i < 12; ++i) EXPECT_TRUE(Keys(objects, i).empty()) << i;
}

// A designer reads the first line as before and, below it, who asked for the file or where
// the key sits.
TEST_F(LevelManager_levelsTest, DesignerLinesNameTheEntryThatAskedAndTheKeysPath)
{
    // Two different failures are set up: a layer entry whose prefab is missing, and a readable
    // group with one good member and one missing. The good member, "Lead", must not appear in the
    // lines.
    const std::string root = UseAssetCopy();
    WriteText(root + "data/gameobjects/Squad.json",
              R"({ "groups" : [ { "Filename" : "Rock.json", "Name" : "Lead" },
                                { "Filename" : "Lost.json", "Name" : "Wing" } ] })");
    WriteText(root + "data/layers/Bad_Layer.json",
              R"({ "gameobjects" : [ { "Filename" : "NoSuchPrefab.json", "Name" : "Ghost" },
                                     { "Filename" : "Squad.json", "Name" : "Squad" } ] })");
    WriteText(root + "data/level/Level_Bad.json", R"({ "layers" : [ { "Filename" : "Bad_Layer.json" } ],
                                                      "levelattribute" : { "fogFar" : "far", "WeaponUnlock" : 3 } })");
    levels->LoadLevelFile("Level_Bad.json");
    const std::string level = "JSON: " + root + "data/level/Level_Bad.json : ";
    const std::string prefabs = root + "data/gameobjects/";
    // The whole list is compared, so the order counts: the level's attributes are read before its
    // layers, and each explaining line directly follows the line it belongs to.
    EXPECT_EQ(lines, (Names{
                         level + "\"fogFar\" is not a number, default kept",
                         "  at levelattribute.fogFar",
                         level + "\"WeaponUnlock\" is not an array of bools, default kept",
                         "  at levelattribute.WeaponUnlock",
                         "Error | File : " + prefabs + "NoSuchPrefab.json not found",
                         "  from layer Bad_Layer.json, object \"Ghost\"",
                         "Error | File : " + prefabs + "Lost.json not found",
                         "  from group \"Squad\" in layer Bad_Layer.json, object \"Wing\"",
                     }));

    // A member of the document itself has no path to add.
    lines.clear();
    // LoadLevelFile is called directly here, without ClearLevel in between, so the names left by
    // the previous call are removed by hand.
    levels->LayerList.clear();
    WriteText(root + "data/level/Level_Bad.json", R"({ "layers" : 3 })");
    levels->LoadLevelFile("Level_Bad.json");
    EXPECT_EQ(lines, (Names{level + "\"layers\" is not an array, default kept"}));
}

// The level names Full_A.json and Full_B.json.
TEST_F(LevelManager_levelsTest, EditorLayerListsAdjustTheLayers)
{
    // Added names go to the end first, then each removed name takes out one occurrence, and names
    // that are not in the list are ignored. With Full_A.json both added and removed, the list
    // grows to A, B, A and loses its first A, leaving B, A. Removing Full_B.json twice takes both
    // copies.
    const struct
    {
        Names added;
        Names removed;
        Names layers;
    } cases[] = {
        {{}, {}, {"Full_A.json", "Full_B.json"}},
        {{"Extra.json", "More.json"}, {}, {"Full_A.json", "Full_B.json", "Extra.json", "More.json"}},
        {{}, {"Full_A.json", "Other.json"}, {"Full_B.json"}},
        {{"Extra.json"}, {"Full_A.json", "Other.json"}, {"Full_B.json", "Extra.json"}},
        {{"Full_A.json"}, {"Full_A.json"}, {"Full_B.json", "Full_A.json"}}, // The first occurrence goes
        {{"Full_B.json"}, {"Full_B.json", "Full_B.json"}, {"Full_A.json"}},
    };
    for (const auto& c : cases)
    {
        levels->LayerList.clear();
        levels->LoadLevelFile("Level_Full.json", LayerEdits{c.added, c.removed});
        EXPECT_EQ(levels->LayerList, c.layers);
    }
    // A level load takes the editor's lists and empties the removed one.
    engine.app->ClearLevel();
    // The same edits now go through the editor's lists, which LoadLevel passes on. The removed
    // list is emptied after use, so it does not apply to the level after this one.
    engine.app->editorGui->addedLayers = {"Extra.json"};
    engine.app->editorGui->removedLayers = {"Full_A.json"};
    engine.app->run.levelFile = "Level_Full.json";
    engine.app->LoadLevel();
    EXPECT_EQ(levels->LayerList, (Names{"Full_B.json", "Extra.json"}));
    EXPECT_TRUE(engine.app->editorGui->removedLayers.empty());
    EXPECT_EQ(engine.app->editorGui->addedLayers, Names{"Extra.json"}); // Kept until its writers empty it
}

TEST_F(LevelManager_levelsTest, BadLevelFilesReportAndLoadNothing)
{
    const struct
    {
        const char* level;
        const char* firstLine;
    } cases[] = {
        {"Level_Syntax.json", "File : {root}data/level/Level_Syntax.json syntax error"},
        {"Absent.json", "Error | File : {root}data/level/Absent.json not found"},
        {"../level/Level_Full.json", "Error | File : {root}data/level/../level/Level_Full.json not found"},
    };
    for (const auto& c : cases)
    {
        lines.clear();
        EXPECT_FALSE(levels->LoadLevelFile(c.level).read);
        std::string expected = c.firstLine;
        // The table holds plain literals and cannot contain the fixture path, so "{root}" stands
        // in for it. The 6 is the length of that mark.
        expected.replace(expected.find("{root}"), 6, Fixtures());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), expected);
        // The specific reason comes first and this general line last, for each kind of failure.
        EXPECT_EQ(lines.back(), "No Level loaded");
        EXPECT_TRUE(levels->LayerList.empty());
        // A level that cannot be read leaves no half-made state: no layer names and no objects.
        EXPECT_EQ(objects->ObjectCount(), 0);
    }
}

TEST_F(LevelManager_levelsTest, LayerNamesLeavingTheAssetTreeAreNotFound)
{
    levels->LoadLevelFile("Level_Escape.json");
    // The name points at a level file that exists, so only the check of the name keeps it out. The
    // line prints the path as it was asked for, without resolving the "..".
    EXPECT_TRUE(HasLine("Error | File : " + Fixtures() + "data/layers/../level/Level_Full.json not found"));
    EXPECT_EQ(objects->ObjectCount(), 0);
}

TEST_F(LevelManager_levelsTest, WrongTypesKeepDefaultsWithALine)
{
    // LoadLevelFile gets the name as an argument, but ReadReservedCounts further down takes it
    // from run, so it has to be set here.
    engine.app->run.levelFile = "Level_WrongTypes.json";
    levels->LoadLevelFile(engine.app->run.levelFile);
    const std::string file = "JSON: " + Fixtures() + "data/level/Level_WrongTypes.json : ";
    EXPECT_TRUE(HasLine(file + "\"layers\" is not an array, default kept"));
    EXPECT_TRUE(HasLine(file + "\"fogFar\" is not a number, default kept"));
    EXPECT_TRUE(HasLine(file + "\"noFog\" is not a bool, default kept"));
    EXPECT_TRUE(HasLine(file + "\"WeaponUnlock\" is not an array of bools, default kept"));
    EXPECT_FLOAT_EQ(levels->attributes.fogFar, 200000.0f);
    EXPECT_TRUE(levels->attributes.WeaponUnlock.empty());
    EXPECT_FLOAT_EQ(levels->attributes.fogColor[0], 1.0f);
    EXPECT_FLOAT_EQ(levels->attributes.fogColor[1], 0.0f);
    EXPECT_TRUE(levels->LayerList.empty());

    // Its pool counts: the bad ones reserve nothing, the good one is used.
    lines.clear();
    // Bad counts are reported one by one under "vecReserved" and skipped, so one wrong entry does
    // not spoil the others: Collider's count is accepted without a line.
    objects->ReservePools(levels->ReadReservedCounts());
    EXPECT_TRUE(HasLineStarting("vecReserved : \"goVec\""));
    EXPECT_TRUE(HasLineStarting("vecReserved : \"Mesh\""));
    EXPECT_TRUE(HasLineStarting("vecReserved : \"Transform\""));
    EXPECT_FALSE(HasLineStarting("vecReserved : \"Collider\""));
}

TEST_F(LevelManager_levelsTest, ReservedCountsComeFromTheLevelFile)
{
    engine.app->run.levelFile = "Level_Full.json";
    const Json::Value counts = levels->ReadReservedCounts();
    EXPECT_EQ(counts["goVec"].asInt(), 40);
    EXPECT_EQ(counts["Mesh"].asInt(), 12);
    engine.app->run.levelFile = "Level_NoAttributes.json";
    // A level without counts and a level that cannot be read both give null, so a caller does not
    // have to tell them apart.
    EXPECT_TRUE(levels->ReadReservedCounts().isNull());
    engine.app->run.levelFile = "Absent.json";
    EXPECT_TRUE(levels->ReadReservedCounts().isNull());
}

TEST_F(LevelManager_levelsTest, PrefabKeysAreExactAndNullGivesDefaults)
{
    // A key whose value is null still adds its component, which then runs on its defaults, and no
    // line is printed about it.
    const int index = levels->InstantiatePrefab("NullMesh.json", "N", "dontsave", "L");
    EXPECT_EQ(Keys(objects, index), (Names{"Mesh", "Transform"}));
    EXPECT_TRUE(lines.empty());
    const GameObject* o = objects->GetObject(index);
    EXPECT_EQ(o->filename, "NullMesh.json");
    EXPECT_EQ(o->layer, "L");
    EXPECT_EQ(o->tag, "dontsave");

    // Prefabs run from code get a pick volume whatever their name.
    const int sky = levels->InstantiatePrefab("Sky.json", "Skysphere", "dontsave", "");
    // In a level load the sky is left out of picking, but a spawn from code makes no such
    // exception. The collider is still required: the lamp below has none and gets no pick volume.
    EXPECT_EQ(Keys(objects, sky), (Names{"Collider", "BodyPick", "Transform"}));
    const int lamp = levels->InstantiatePrefab("Lamp.json", "Lamp", "dontsave", "");
    EXPECT_EQ(Keys(objects, lamp), (Names{"LightPoint", "Transform"}));
}

TEST_F(LevelManager_levelsTest, UnreadablePrefabGivesAnEmptyObject)
{
    const struct
    {
        const char* file;
        const char* line;
    } cases[] = {
        {"Nowhere.json", "Error | File : {root}data/gameobjects/Nowhere.json not found"},
        {"Broken.json", "File : {root}data/gameobjects/Broken.json syntax error"},
        {"NotObject.json",
         "JSON: {root}data/gameobjects/NotObject.json : the top level is not an object, default kept"},
        {"", "Error | File : {root}data/gameobjects/ not found"},
    };
    for (const auto& c : cases)
    {
        lines.clear();
        const int before = objects->ObjectCount();
        const int index = levels->InstantiatePrefab(c.file, "X", "dontsave", "");
        // The object is created whatever happens to the read, at the next free index, so callers
        // get a valid index back and not an error value.
        EXPECT_EQ(index, before);
        EXPECT_TRUE(Keys(objects, index).empty());
        std::string expected = c.line;
        expected.replace(expected.find("{root}"), 6, Fixtures());
        // Checked first because front() on an empty list is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), expected);
    }
}

TEST_F(LevelManager_levelsTest, PrefabLinkLeadingOutOfTheFolderReadsAsMissing)
{
    const std::string root = UseAssetCopy();
    const std::string folder = root + "data/gameobjects/";
    // The copy lies inside the asset tree but outside the prefab folder, so the link is measured
    // against the prefab folder and not just the asset root.
    std::filesystem::copy_file(folder + "Lamp.json", root + "data/Outside.json");
    std::filesystem::create_symlink("../Outside.json", folder + "Outside.json");
    std::filesystem::create_symlink("Lamp.json", folder + "LampLink.json");

    const int outside = levels->InstantiatePrefab("Outside.json", "X", "dontsave", "");
    EXPECT_TRUE(Keys(objects, outside).empty());
    EXPECT_EQ(lines, (Names{"Error | File : " + folder + "Outside.json not found"}));

    // A link that stays in the folder reads as its target.
    const int inside = levels->InstantiatePrefab("LampLink.json", "Y", "dontsave", "");
    EXPECT_EQ(Keys(objects, inside), (Names{"LightPoint", "Transform"}));
}

TEST_F(LevelManager_levelsTest, ImmediateStepsRunInTypeOrderWhileSpawnFlagIsOn)
{
    callLog.clear();
    // The probes replace the real pools before anything is spawned, so slots count from 0 and no
    // real component of these four types runs.
    objects->InstallPool(CT_Collider, std::make_unique<ComponentPool<Probe<CT_Collider>>>());
    objects->InstallPool(CT_BodyPick, std::make_unique<ComponentPool<Probe<CT_BodyPick>>>());
    objects->InstallPool(CT_Mesh, std::make_unique<ComponentPool<Probe<CT_Mesh>>>());
    objects->InstallPool(CT_Transform, std::make_unique<ComponentPool<Probe<CT_Transform>>>());

    // With the flag off nothing is called, but the object still takes slot 0 in each of the four
    // pools. That is why the second spawn is expected in slot 1.
    levels->InstantiatePrefab("Rock.json", "Off", "dontsave", "");
    EXPECT_TRUE(callLog.empty());

    levels->InitOnSpawn = true;
    levels->InstantiatePrefab("Rock.json", "On", "dontsave", "");
    std::vector<std::string> expected;
    // One step runs through all the object's types before the next step begins, so a component's
    // Initialize may count on its siblings being loaded. Load itself is not part of the sequence:
    // a spawn uses LoadImmediate in its place.
    for (const char* op : {"LoadImmediate", "Initialize", "PostInitialize"})
    {
        for (const int type : {CT_Collider, CT_BodyPick, CT_Mesh, CT_Transform})
        {
            expected.push_back(std::to_string(type) + ":1:" + op);
        }
    }
    EXPECT_EQ(callLog, expected);
}

TEST_F(LevelManager_levelsTest, SpawnedGroupInitialisesMembersOneByOneButNotTheRoot)
{
    callLog.clear();
    // Only these three types are logged. Other components of the members keep their own pools and
    // leave no entry.
    objects->InstallPool(CT_Collider, std::make_unique<ComponentPool<Probe<CT_Collider>>>());
    objects->InstallPool(CT_Transform, std::make_unique<ComponentPool<Probe<CT_Transform>>>());
    objects->InstallPool(CT_BodyPick, std::make_unique<ComponentPool<Probe<CT_BodyPick>>>());
    levels->InitOnSpawn = true;
    const int root = levels->InstantiatePrefab("Group3.json", "G", "dontsave", "");
    EXPECT_EQ(root, 0);
    EXPECT_EQ(objects->GetObject(root)->members, (std::vector<int>{1, 2, 3, 4}));
    // Transform 0 is the root's; 1, 2, 3 belong to the three members that have one. The
    // member with a collider also has the automatic pick (51).
    const std::vector<std::string> expected = {
        "49:0:LoadImmediate",  "51:0:LoadImmediate", "77:1:LoadImmediate",  "49:0:Initialize",
        "51:0:Initialize",     "77:1:Initialize",    "49:0:PostInitialize", "51:0:PostInitialize",
        "77:1:PostInitialize", "77:2:LoadImmediate", "77:2:Initialize",     "77:2:PostInitialize",
        "77:3:LoadImmediate",  "77:3:Initialize",    "77:3:PostInitialize",
    };
    // A member goes through all three steps before the next member starts: 77:1 is past
    // PostInitialize when 77:2 loads. 77:0, the root's transform, is missing because the root is
    // not initialised. The numbers are component types written out, so renumbering the types
    // breaks this list.
    EXPECT_EQ(callLog, expected);
    EXPECT_EQ(objects->GetObject(2)->groupName, "G");
    EXPECT_EQ(objects->GetObject(2)->tag, "Arm");
    // This member names no tag, so it takes the one passed to InstantiatePrefab, while the member
    // before it keeps its own.
    EXPECT_EQ(objects->GetObject(3)->tag, "dontsave");
}

TEST_F(LevelManager_levelsTest, MergeCompletesObjectsAndKeepsEverythingElse)
{
    // Only objects are merged, member by member and at any depth. Arrays and scalars of the target
    // win whole, so [1] is not filled up from [1,2,3]. A null member counts as missing and takes
    // the default, but a target that is null as a whole stays null, as does any target whose top
    // level is no object.
    const struct
    {
        const char* target;
        const char* defaults;
        const char* merged;
    } cases[] = {
        {R"({"position":[1,2,3]})", R"({"position":[0,0,0],"scale":[2,2,2],"rotation":[0,9,0]})",
         R"({"position":[1,2,3],"scale":[2,2,2],"rotation":[0,9,0]})"},
        {R"({"a":[1]})", R"({"a":[1,2,3]})", R"({"a":[1]})"},
        {R"({"a":5})", R"({"a":{"b":1}})", R"({"a":5})"},
        {R"({"a":{"b":1}})", R"({"a":7})", R"({"a":{"b":1}})"},
        {R"({"a":null})", R"({"a":{"b":1}})", R"({"a":{"b":1}})"},
        {R"({"a":{"b":null,"c":1}})", R"({"a":{"b":2,"d":3},"e":null})", R"({"a":{"b":2,"c":1,"d":3},"e":null})"},
        {R"([1,2])", R"({"a":1})", R"([1,2])"},
        {R"(null)", R"({"a":1})", R"(null)"},
        {R"({"a":1})", R"([1])", R"({"a":1})"},
    };
    for (const auto& c : cases)
    {
        Json::Value target = Parse(c.target);
        levels->MergeJsonDefaults(target, Parse(c.defaults));
        EXPECT_EQ(target, Parse(c.merged)) << c.target << " + " << c.defaults;
    }
}

TEST_F(LevelManager_levelsTest, PoolSizeDumpIsWrittenExactly)
{
    const std::string root = UseAssetCopy();
    engine.app->run.levelFile = "Level_Full.json";
    engine.app->LoadLevel();
    levels->SaveReservedCounts();
    // There is no earlier dump to move, so the first one reports a failed backup and is written
    // all the same.
    EXPECT_TRUE(HasLine("Backup Failed"));
    EXPECT_TRUE(HasLine("File created"));

    std::vector<std::pair<std::string, int>> counts;
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
        counts.emplace_back(ComponentKey(type), objects->Pool(type)->Size());
    counts.emplace_back("goVec", objects->ObjectCount());
    // The writer puts members in key order, so the expected text has to be sorted too. Capitals
    // sort before small letters, which puts "goVec" after the component keys.
    std::sort(counts.begin(), counts.end());
    std::string expected = "{\n   \"vecReserved\" : {\n";
    for (size_t i = 0; i < counts.size(); ++i)
    {
        // Each line but the last ends with a comma.
        expected += "      \"" + counts[i].first + "\" : " + std::to_string(counts[i].second) +
                    (i + 1 < counts.size() ? ",\n" : "\n");
    }
    expected += "   }\n}\n";
    EXPECT_EQ(ReadText(root + "data/level/TEST.json"), expected);
    // The expected text is built from the same pools as the dump, so a wrong count would agree
    // with itself. These two fixed numbers, 12 transforms and 24 objects, check it from outside.
    EXPECT_NE(expected.find("\"Transform\" : 12,"), std::string::npos);
    EXPECT_NE(expected.find("\"goVec\" : 24\n"), std::string::npos);

    // A second dump moves the first into the archive.
    levels->clock = [] { return std::time_t(1460124185); };
    // The clock stands still from here on, so this dump and the next ask for the same archive
    // name.
    levels->SaveReservedCounts();
    EXPECT_EQ(Files::ListFolder(root + "data/level/Archive", "TEST (*).json").size(), 1u);

    // A third in the same second replaces the second without a failure: the archive already
    // holds that second's dump.
    lines.clear();
    // One more object raises "goVec" from 24 to 25, which shows below that the third dump really
    // was written.
    objects->CreateObject("Later", "", "dontsave", "", "");
    levels->SaveReservedCounts();
    // SaveFile with a backup would refuse a taken name and return false. The dump goes through
    // instead and gives up the second text, while the first stays in the archive.
    EXPECT_EQ(lines, std::vector<std::string>{"File created"});
    EXPECT_EQ(Files::ListFolder(root + "data/level/Archive", "TEST (*).json").size(), 1u);
    EXPECT_NE(ReadText(root + "data/level/TEST.json").find("\"goVec\" : 25\n"), std::string::npos);
}

TEST_F(LevelManager_levelsTest, ShippedDataLoadsWithoutALine)
{
    // The game's own assets are used here in place of the fixtures, so an error in the shipped
    // data fails this test.
    levels->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    levels->LoadConfig();
    levels->LoadAnimationList();
    // One sheet per texture the list names, however many entries share it.
    Json::Value list;
    // The list is parsed here a second time, independently of the level manager, to have a count
    // to compare with.
    ASSERT_TRUE(Json::Reader().parse(ReadText(levels->assetRoot + "data/AnimationList.json"), list));
    std::set<std::string> textures;
    // The set drops repeated names, so entries that share a texture count once.
    for (const Json::Value& entry : list["Animations"]) textures.insert(entry["texturename"].asString());
    EXPECT_GE(textures.size(), 10u);
    EXPECT_EQ(levels->spriteSheets.size(), textures.size());
    for (const char* level : {"MainMenu.json", "Level_Test.json"})
    {
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
        engine.app->StartLevel();
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(lines.empty()) << level << ": " << lines.front();
        EXPECT_NE(objects->GetComponentOf<C_Transform>(engine.app->overlayObject), nullptr);
        EXPECT_TRUE(objects->GetObject(engine.app->overlayObject)->HasComponent(CT_UI));
        // Index 1 is the editor camera, one of the built-in objects made before the layers.
        EXPECT_TRUE(objects->GetObject(1)->HasComponent(CT_Camera));
        // Cleared at the end of each turn, so the second level starts empty and its object indices
        // begin at 0 again.
        engine.app->ClearLevel();
    }
    engine.app->run.levelFile = "Level_Test.json";
    engine.app->LoadLevel();
    EXPECT_EQ(levels->LayerList.size(), 3u); // Its two and the pause layer
    const int station = objects->FindObjectIndex("Station");
    // Stops the test when the name is not found, because the index is used on the next line.
    ASSERT_GE(station, 0);
    EXPECT_EQ(objects->GetObject(station)->members.size(), 3u);
    // The three objects cover the pick rule on real data: one that gets a pick volume, the sky,
    // which does not get one in a level load, and one that has no collider at all.
    EXPECT_TRUE(objects->FindObject("Asteroid_Big")->HasComponent(CT_BodyPick));
    EXPECT_FALSE(objects->FindObject("Skysphere")->HasComponent(CT_BodyPick));
    EXPECT_FALSE(objects->FindObject("Beacon_A")->HasComponent(CT_Collider));
}
