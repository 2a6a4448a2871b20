// Reading the level file's task sections into task records.
#include <functional>

#include "game/MissionFixture.h"
#include "game/MissionTask.h"

namespace
{
// Each test turns a JSON text into a value, hands it to ReadTasks and then inspects the records
// that land in taskList, together with the messages gathered in lines.
class MissionTaskTest : public MissionFixture
{
protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        Load("Level_Missions.json");
        // Cleared after the level is loaded, so the later checks on lines see just the messages
        // that reading tasks produces.
        lines.clear();
    }
    // Reads one task from its JSON text and hands back the record stored in taskList. The next
    // Read clears that list, so finish with the reference before calling Read again.
    const MissionTask& Read(const std::string& task)
    {
        // ReadTasks appends. Without the clear, a second Read would leave two records and front()
        // would still be the earlier case's.
        missions->ClearTasks();
        // The task is wrapped in an array because ReadTasks takes a bare object as a set of named
        // tasks, which would turn the task's own keys into tasks.
        missions->ReadTasks(ParseJson("[" + task + "]"));
        // EXPECT, as the ASSERT macros need a function that returns void.
        EXPECT_EQ(missions->taskList.size(), 1u) << task;
        return *missions->taskList.front();
    }
};
} // namespace

TEST_F(MissionTaskTest, EachPassAndFailTypeReadsItsKeysOrTheirDefaults)
{
    const Vec3 zero;
    const Vec3 goal(1.0f, 2.0f, 3.0f);
    struct Case
    {
        const char* task;
        // Every lambda has a type of its own; std::function lets them share one array. They
        // capture by reference, which holds because zero and goal live as long as the table.
        std::function<void(const MissionTask&)> check;
    };
    const Case cases[] = {
        {R"({ "TaskPassType" : 1 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassWaypoint>();
             // Guards the dereferences below. ASSERT returns from the lambda alone, so the loop
             // still goes on to the remaining cases.
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->position, zero);
             // -1 is the index for "no object", used when the key is absent and also when a name
             // is not found.
             EXPECT_EQ(p->target, -1);
             EXPECT_FLOAT_EQ(p->range, 0.0f);
         }},
        {R"({ "TaskPassType" : 1, "position" : [ 1, 2, 3 ], "target" : "Character", "range" : 50 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassWaypoint>();
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->position, goal);
             EXPECT_EQ(p->target, Index("Character"));
             EXPECT_FLOAT_EQ(p->range, 50.0f);
         }},
        {R"({ "TaskPassType" : 2 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassKill>();
             ASSERT_NE(p, nullptr);
             // spawn is true unless the task says otherwise, while reset in the defend condition
             // starts as false.
             EXPECT_TRUE(p->spawn);
             EXPECT_TRUE(p->killObjects.empty());
         }},
        {R"({ "TaskPassType" : 2, "spawn" : false, "killObjects" : [ "Rock_B", "Rock_A" ] })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassKill>();
             ASSERT_NE(p, nullptr);
             EXPECT_FALSE(p->spawn);
             // The indices keep the order of the file: Rock_B comes first here, so a sorted result
             // would fail.
             EXPECT_EQ(p->killObjects, (std::vector<int>{Index("Rock_B"), Index("Rock_A")}));
         }},
        {R"({ "TaskPassType" : 3, "position" : [ 1, 2, 3 ], "target" : "Character", "ring" : "Ring", "range" : 7 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassRace>();
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->position, goal);
             EXPECT_EQ(p->target, Index("Character"));
             EXPECT_EQ(p->ring, Index("Ring"));
             EXPECT_FLOAT_EQ(p->range, 7.0f);
         }},
        {R"({ "TaskPassType" : 3 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassRace>();
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->ring, -1);
             EXPECT_EQ(p->target, -1);
         }},
        {R"({ "TaskPassType" : 4 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassDefend>();
             ASSERT_NE(p, nullptr);
             EXPECT_FALSE(p->reset);
             EXPECT_FLOAT_EQ(p->duration, 0.0f);
             EXPECT_FLOAT_EQ(p->range, 0.0f);
         }},
        {R"({ "TaskPassType" : 4, "position" : [ 1, 2, 3 ], "target" : "Character", "range" : 9, "reset" : true,
              "duration" : 4.5 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassDefend>();
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->position, goal);
             EXPECT_TRUE(p->reset);
             EXPECT_FLOAT_EQ(p->duration, 4.5f);
             EXPECT_FLOAT_EQ(p->range, 9.0f);
         }},
        {R"({ "TaskPassType" : 5, "convertObjects" : [ "Turret", "Station" ] })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassConvert>();
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->convertObjects, (std::vector<int>{Index("Turret"), Index("Station")}));
         }},
        {R"({ "TaskPassType" : 6, "duration" : 2.5 })",
         [&](const MissionTask& t) {
             const auto* p = t.PassAs<TaskPassTimer>();
             ASSERT_NE(p, nullptr);
             EXPECT_FLOAT_EQ(p->duration, 2.5f);
         }},
        {R"({ "TaskFailType" : 1, "duration" : 8 })",
         [&](const MissionTask& t) {
             // Pass and fail conditions are read independently; a task with just a fail type has
             // no pass condition.
             EXPECT_EQ(t.passCondition, nullptr);
             const auto* f = t.FailAs<TaskFailTimer>();
             ASSERT_NE(f, nullptr);
             EXPECT_FLOAT_EQ(f->duration, 8.0f);
         }},
        {R"({ "TaskFailType" : 2, "failObjects" : [ "Rock_C" ] })",
         [&](const MissionTask& t) {
             const auto* f = t.FailAs<TaskFailActive>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->failObjects, std::vector<int>{Index("Rock_C")});
         }},
        {R"({})",
         [&](const MissionTask& t) {
             // Without a type key the type is 0 and the matching condition stays null, so code
             // using a task must expect either to be missing.
             EXPECT_EQ(t.TaskPassType, 0);
             EXPECT_EQ(t.TaskFailType, 0);
             EXPECT_EQ(t.passCondition, nullptr);
             EXPECT_EQ(t.failCondition, nullptr);
             EXPECT_EQ(t.name, "");
             EXPECT_EQ(t.text, "");
             EXPECT_TRUE(t.functions.empty());
             EXPECT_TRUE(t.objects.empty());
             EXPECT_FALSE(t.hasCheckpoint);
             // An absent key leaves the vector empty, which differs from an empty array in the
             // file: that one gives four false entries.
             EXPECT_TRUE(t.WeaponUnlock.empty());
             EXPECT_FALSE(t.bNebulus);
         }},
        {R"({ "name" : "n", "text" : "go", "functions" : [ "Test", "RaceBoost" ], "objects" : [ "Swarm" ],
              "bNebulus" : true })",
         [&](const MissionTask& t) {
             EXPECT_EQ(t.name, "n");
             EXPECT_EQ(t.text, "go");
             // Functions are kept as names, whereas objects are resolved to indices at once.
             EXPECT_EQ(t.functions, (std::vector<std::string>{"Test", "RaceBoost"}));
             EXPECT_EQ(t.objects, std::vector<int>{Index("Swarm")});
             EXPECT_TRUE(t.bNebulus);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.task);
        c.check(Read(c.task));
    }
    // Covers all the cases together: absent keys are normal and log nothing. The streamed front()
    // is evaluated only when the check fails, hence not on an empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// A checkpoint depends on a cpPosition that is present and not null, not on its value: [ 0, 0, 0 ]
// counts, while cpRotation alone does not. A missing third coordinate reads as 0. Unlock bits are
// fitted to four entries, so one value is padded with three false and six values lose their last
// two.
TEST_F(MissionTaskTest, CheckpointAndUnlockBits)
{
    struct Case
    {
        const char* task;
        bool checkpoint;
        Vec3 position;
        Vec3 rotation;
        std::vector<bool> unlock;
    };
    // Comparing vectors compares their sizes too, so this empty one tells "no key" from four false
    // bits.
    const std::vector<bool> none;
    const Case cases[] = {
        {R"({ "cpPosition" : [ 0, 0, 0 ] })", true, {}, {}, none},
        {R"({ "cpPosition" : [ 5, 6 ], "cpRotation" : [ 0, 90, 0 ] })", true, {5, 6, 0}, {0, 90, 0}, none},
        {R"({ "cpRotation" : [ 0, 90, 0 ] })", false, {}, {0, 90, 0}, none},
        {R"({ "cpPosition" : null })", false, {}, {}, none},
        {R"({ "WeaponUnlock" : [ true ] })", false, {}, {}, {true, false, false, false}},
        {R"({ "WeaponUnlock" : [ false, true, true, false, true, true ] })", false, {}, {}, {false, true, true, false}},
        {R"({ "WeaponUnlock" : [] })", false, {}, {}, {false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.task);
        const MissionTask& t = Read(c.task);
        EXPECT_EQ(t.hasCheckpoint, c.checkpoint);
        EXPECT_EQ(t.cpPosition, c.position);
        EXPECT_EQ(t.cpRotation, c.rotation);
        EXPECT_EQ(t.WeaponUnlock, c.unlock);
    }
}

TEST_F(MissionTaskTest, ArrayAndObjectFormsAppendInTheirOrder)
{
    // Nothing is cleared between the three calls, since the test is about appending. The list
    // starts empty because the level loaded in SetUp has no tasks.
    missions->ReadTasks(ParseJson(R"([ { "name" : "one" }, { "name" : "two" } ])"));
    // The object form is read in key order, not file order: "b" is written first, yet "a" gives
    // the third record and "b" the fourth.
    missions->ReadTasks(ParseJson(R"({ "b" : { "name" : "four" }, "a" : { "name" : "three" } })"));
    // A null value adds no task and logs nothing, unlike the number 12 in the bad input test.
    missions->ReadTasks(Json::Value());
    ASSERT_EQ(missions->taskList.size(), 4u);
    const char* names[] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(missions->taskList[static_cast<size_t>(i)]->name, names[i]);
    EXPECT_TRUE(lines.empty());
    missions->ClearTasks();
    EXPECT_TRUE(missions->taskList.empty());
}

TEST_F(MissionTaskTest, BadInputKeepsDefaultsWithOneLineEach)
{
    struct Case
    {
        const char* task;
        const char* line;
    };
    const Case cases[] = {
        {R"({ "name" : "clear", "TaskPassType" : 2, "killObjects" : [ "Rock_A", "Missing", "Rock_B" ] })",
         "Mission : task \"clear\" names object \"Missing\", not found"},
        {R"({ "name" : "fly", "TaskPassType" : 1, "target" : "Nobody" })",
         "Mission : task \"fly\" names object \"Nobody\", not found"},
        {R"({ "name" : "odd", "TaskPassType" : 9 })", "Mission : task \"odd\" has no pass type 9, it never passes"},
        {R"({ "name" : "odd", "TaskFailType" : 3 })", "Mission : task \"odd\" has no fail type 3, it never fails"},
        {R"({ "TaskPassType" : "one" })", "JSON: \"TaskPassType\" is not an integer, default kept"},
        {R"({ "TaskPassType" : 6, "duration" : "long" })", "JSON: \"duration\" is not a number, default kept"},
        {R"({ "WeaponUnlock" : 3 })", "JSON: \"WeaponUnlock\" is not an array of bools, default kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.task);
        // Cleared for every case, so comparing with a vector of one line proves that exactly one
        // message was logged.
        lines.clear();
        Read(c.task);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    // The missing kill target is an entry of its own, -1.
    const MissionTask& kill = Read(cases[0].task);
    // The list keeps three entries, so positions still match the file. Code walking killObjects
    // has to handle -1.
    EXPECT_EQ(kill.PassAs<TaskPassKill>()->killObjects, (std::vector<int>{Index("Rock_A"), -1, Index("Rock_B")}));
    // A value of the wrong type still gives four entries, where an absent key gives none.
    EXPECT_EQ(Read(R"({ "WeaponUnlock" : 3 })").WeaponUnlock.size(), 4u);

    // The two reads above logged their own messages again.
    lines.clear();
    missions->ClearTasks();
    // A value that is neither null, an array nor an object adds no task and is reported once.
    missions->ReadTasks(Json::Value(12));
    EXPECT_TRUE(missions->taskList.empty());
    EXPECT_EQ(lines, std::vector<std::string>{"JSON: \"task\" is not an array or an object of tasks, default kept"});
}

TEST_F(MissionTaskTest, TheLevelFileGivesTheCountdownAndTheTasks)
{
    // SetUp has already loaded a level, so it is cleared before the next one is read.
    engine.app->ClearLevel();
    Load("Level_MissionRead.json");
    EXPECT_FLOAT_EQ(missions->countdown, 30.0f);
    EXPECT_EQ(missions->countdownStart, 0);
    EXPECT_EQ(missions->countdownEnd, 2);
    // ASSERT, because the next check indexes into the list.
    ASSERT_EQ(missions->taskList.size(), 4u);
    EXPECT_EQ(missions->taskList[1]->PassAs<TaskPassKill>()->killObjects[0], Index("Rock_A"));
    EXPECT_TRUE(HasLine("Mission : task \"clear\" names object \"Missing\", not found"));

    // Without "taskGlobal" the countdown is never shown: no time and the range -1 to -1.
    engine.app->ClearLevel();
    // Loading after a level with a countdown of 30 and four tasks also shows that none of these
    // values carry over.
    Load("Level_Missions.json");
    EXPECT_FLOAT_EQ(missions->countdown, 0.0f);
    EXPECT_EQ(missions->countdownStart, -1);
    EXPECT_EQ(missions->countdownEnd, -1);
    EXPECT_TRUE(missions->taskList.empty());
}
