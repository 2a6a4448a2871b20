// The mission's flow: level start, the pass and fail tests, the next task, the two endings,
// checkpoints and saving, the countdown and "RaceBoost".
#include <fstream>
#include <sstream>

#include "audio/C_Sound.h"
#include "core/ActionRegistry.h"
#include "core/ComponentType.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ModuleTask.h"
#include "enemies/C_Spawner.h"
#include "game/C_FontRandom.h"
#include "game/MenuManager.h"
#include "game/MissionFixture.h"
#include "graphics/C_Font.h"
#include "graphics/C_Mesh.h"
#include "ship/C_Character.h"

namespace
{
// Runs the mission manager over short task lists given as JSON and checks the current task, the
// checkpoint, the saved file, the endings and the countdown. StartWith loads the fixture level,
// reads the tasks, starts the level and switches the checks on; Frames then calls only the mission
// manager's Update. The rest of the engine stands still, so a test plays the world's part itself
// by placing the ship, switching objects off or writing key states. A test that starts several
// levels clears the old one before it loads the next.
class MissionManagerTest : public MissionFixture
{
protected:
    C_Character& Ship() { return *Get<C_Character>("Character"); }
    std::string Screen() const { return engine.app->menuManager->screen; }
    std::string TimerText() { return Get<C_Font>(missions->taskTimerObject)->text; }
    // Reads the file again on each call, so it shows what was last written to disk and not the
    // progress in memory. A missing file would hand the parser an empty text.
    Json::Value Saved() const
    {
        std::ifstream in(SavedPath());
        std::stringstream text;
        text << in.rdbuf();
        return ParseJson(text.str());
    }
};

// Three waypoints the ship reaches by being placed on them, the middle one a checkpoint.
constexpr const char* THREE_WAYPOINTS = R"([
    { "name" : "a", "text" : "first", "TaskPassType" : 1, "position" : [ 0, 0, 1000 ], "target" : "Character", "range" : 10 },
    { "name" : "b", "text" : "second", "TaskPassType" : 1, "position" : [ 0, 0, 2000 ], "target" : "Character", "range" : 10,
      "cpPosition" : [ 5, 6, 7 ], "cpRotation" : [ 0, 90, 0 ] },
    { "name" : "c", "text" : "third", "TaskPassType" : 1, "position" : [ 0, 0, 3000 ], "target" : "Character", "range" : 10 }
])";
} // namespace

// [SECTION] Level start and queries

TEST_F(MissionManagerTest, WithoutTasksNothingRunsAndTheQueriesAnswerOutsideTheList)
{
    // An empty list leaves the current task at -1. The queries then answer as they do after the
    // last task, so the name "Completed" does not mean the mission is won: complete stays false.
    StartWith("[]");
    EXPECT_EQ(missions->currentTask, -1);
    Frames(10);
    EXPECT_EQ(missions->GetCurrentTaskName(), "Completed");
    EXPECT_EQ(missions->GetCurrentTaskText(), "Mission Accomplished");
    EXPECT_EQ(missions->GetCurrentTaskType(), 0);
    EXPECT_FALSE(missions->complete);

    engine.app->ClearLevel();
    StartWith(THREE_WAYPOINTS);
    EXPECT_EQ(missions->GetCurrentTaskName(), "a");
    EXPECT_EQ(missions->GetCurrentTaskType(), TASK_PASS_WAYPOINT);
    // The list holds three tasks, so 0 to 2 are valid. 3 is the place just past the end, where the
    // manager also stands once the last task has passed.
    for (const int outside : {-1, 3, 99, -7})
    {
        missions->currentTask = outside;
        EXPECT_EQ(missions->GetCurrentTaskName(), "Completed") << outside;
        EXPECT_EQ(missions->GetCurrentTaskType(), 0) << outside;
        EXPECT_EQ(missions->CurrentTask(), nullptr) << outside;
    }
}

TEST_F(MissionManagerTest, TheLevelStartsAtAnAcceptedCheckpointWithTheShipAtItsPose)
{
    struct Case
    {
        int checkpoint;
        int expectedTask;
        bool line;
    };
    // A checkpoint names the task before the one to start at: 0 starts at task 1, and -1 at task
    // 0. The last task has no successor, so with three tasks 2 is already refused, and a refused
    // value falls back to task 0 with a console line.
    const Case cases[] = {{-1, 0, false}, {0, 1, false}, {1, 2, false}, {2, 0, true}, {-2, 0, true}, {40, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checkpoint);
        engine.app->ClearLevel();
        Load("Level_Missions.json");
        missions->ReadTasks(ParseJson(THREE_WAYPOINTS));
        // The checkpoint has to be set between loading and starting, because StartLevel is what
        // turns it into a task and a ship pose.
        missions->checkpoint = c.checkpoint;
        lines.clear();
        engine.app->StartLevel();
        EXPECT_EQ(missions->currentTask, c.expectedTask);
        const std::string line = "Mission : checkpoint " + std::to_string(c.checkpoint) +
                                 " is outside -1 to 1, the level starts at its first task";
        EXPECT_EQ(Lines(line), c.line ? 1 : 0);
        // Only the second task has a cpPosition and a cpRotation, so only the start at task 1 has
        // a pose to check.
        if (c.expectedTask == 1)
        {
            EXPECT_EQ(Get<C_Transform>("Character")->position, Vec3(5, 6, 7));
            EXPECT_FLOAT_EQ(Get<C_Transform>("Character")->rotation.y, 90.0f);
        }
    }
}

TEST_F(MissionManagerTest, ASavedCheckpointOutsideTheListIsDroppedOnce)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before LoadSavedGame reads it.
    std::ofstream(SavedPath()) << R"({ "CurrentLevel" : 0, "CurrentCP" : 7 })";
    levels->LoadSavedGame();
    LoadAndStart("Level_Tutorial.json");
    EXPECT_EQ(missions->currentTask, 0);
    EXPECT_EQ(Lines("Mission : checkpoint 7 is outside -1 to 2, the level starts at its first task"), 1);
    EXPECT_EQ(levels->progress.CurrentCP, -1); // Not written back by the next save

    // A valid value in the same file is honoured: checkpoint 0 starts at the second task, "clear",
    // with the ship at that task's pose.
    std::ofstream(SavedPath()) << R"({ "CurrentLevel" : 0, "CurrentCP" : 0 })";
    levels->LoadSavedGame();
    engine.app->ClearLevel();
    LoadAndStart("Level_Tutorial.json");
    EXPECT_EQ(missions->GetCurrentTaskName(), "clear");
    EXPECT_EQ(Get<C_Transform>("Character")->position, Vec3(1, 2, 3));

    // A level picked on the level-select screen starts at its first task.
    missions->ignoreSavedCheckpoint = true;
    engine.app->ClearLevel();
    LoadAndStart("Level_Tutorial.json");
    EXPECT_EQ(missions->currentTask, 0);
    EXPECT_FALSE(missions->ignoreSavedCheckpoint);
}

// [SECTION] Pass and fail tests

TEST_F(MissionManagerTest, WaypointsAndRacesPassStrictlyInsideTheirRange)
{
    StartWith(R"([
        { "name" : "w", "TaskPassType" : 1, "position" : [ 0, 0, 1000 ], "target" : "Character", "range" : 10 },
        { "name" : "r", "TaskPassType" : 3, "position" : [ 0, 0, 2000 ], "target" : "Character", "ring" : "Ring", "range" : 10 },
        { "name" : "lost", "TaskPassType" : 1, "position" : [ 0, 0, 0 ], "target" : "Nobody", "range" : 1e9 },
        { "name" : "end", "TaskPassType" : 6, "duration" : 100 }
    ])");
    // At z 990 the ship is exactly 10 from the waypoint, which is not inside a range of 10; at
    // 990.01 the distance is 9.99 and the task passes.
    Place("Character", {0, 0, 990});
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "w");
    Place("Character", {0, 0, 990.01f});
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "r");
    // The ring is lit while its race task is current and goes dark again when the task has passed.
    EXPECT_EQ(Get<C_Mesh>("Ring")->emissive, Vec3(0.3f, 0.6f, 1.0f));
    Place("Character", {0, 0, 2000});
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "lost");
    EXPECT_EQ(Get<C_Mesh>("Ring")->emissive, Vec3());
    Frames(5); // A target that does not exist is never in range
    EXPECT_EQ(missions->GetCurrentTaskName(), "lost");
}

TEST_F(MissionManagerTest, KillAndConvertTasksPassWhenNoListedObjectIsLeft)
{
    // "Missing" names no object in the level and must not hold the kill task up, and neither must
    // Rock_C the convert task, although no module state is set for it here.
    StartWith(R"([
        { "name" : "kill", "TaskPassType" : 2, "killObjects" : [ "Rock_A", "Missing", "Rock_B" ] },
        { "name" : "convert", "TaskPassType" : 5, "convertObjects" : [ "Turret", "Station", "Rock_C" ] },
        { "name" : "empty", "TaskPassType" : 2 },
        { "name" : "end", "TaskPassType" : 6, "duration" : 100 }
    ])");
    Frames(1);
    Object(Index("Rock_A")).active = false;
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "kill");
    Object(Index("Rock_B")).active = false;
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "convert");

    // The station's own record is not looked at: its members are.
    Get<C_ModuleTask>("Turret")->moduleState = 2;
    Get<C_ModuleTask>("Station_Dock")->moduleState = 2;
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "convert");
    Get<C_ModuleTask>("Station_Gate")->moduleState = 2;
    Frames(1);
    // An empty list passes in its first tested frame.
    EXPECT_EQ(missions->GetCurrentTaskName(), "empty");
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "end");
}

TEST_F(MissionManagerTest, DefendTimeRunsOnScaledTimeInsideTheZoneAndResets)
{
    StartWith(R"([
        { "name" : "hold", "TaskPassType" : 4, "position" : [ 0, 0, 100 ], "target" : "Character", "range" : 50,
          "reset" : true, "duration" : 1.0 },
        { "name" : "keep", "TaskPassType" : 4, "position" : [ 0, 0, 100 ], "target" : "Character", "range" : 50,
          "duration" : 1.0 },
        { "name" : "end", "TaskPassType" : 6, "duration" : 100 }
    ])");
    engine.app->frameTimer->timeScale = 0.5f;
    Place("Character", {0, 0, 100});
    // 32 frames of 1/64 s at half speed are 0.25 s of scaled time, which leaves 0.75 of the 1
    // second. A single frame outside then puts the full second back.
    Frames(32);
    auto* hold = missions->taskList[0]->PassAs<TaskPassDefend>();
    EXPECT_FLOAT_EQ(hold->remaining, 0.75f);
    Place("Character", {0, 0, 200});
    Frames(1);
    EXPECT_FLOAT_EQ(hold->remaining, 1.0f);
    Place("Character", {0, 0, 100});
    // Each frame takes 1/128 s, so 127 frames leave 1/128. The next one brings the time to 0 and
    // passes the task in that same frame, unlike the timer tasks, which need one frame more.
    Frames(127);
    EXPECT_EQ(missions->GetCurrentTaskName(), "hold");
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "keep");

    // Without reset the time spent inside is kept while away.
    Frames(64);
    Place("Character", {0, 0, 200});
    Frames(10);
    auto* keep = missions->taskList[1]->PassAs<TaskPassDefend>();
    EXPECT_FLOAT_EQ(keep->remaining, 0.5f);
}

TEST_F(MissionManagerTest, TimersTestBeforeTheirDecrementAndFailOnce)
{
    StartWith(R"([
        { "name" : "zero", "TaskPassType" : 6, "duration" : 0 },
        { "name" : "wait", "TaskPassType" : 6, "duration" : 0.03125 },
        { "name" : "doomed", "TaskFailType" : 1, "duration" : 0 },
        { "name" : "end", "TaskPassType" : 6, "duration" : 100 }
    ])");
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "wait");
    // The duration 0.03125 is two frames of 1/64 s. The test comes before the decrement, so the
    // time is 0 after the second frame but is found to be 0 only in the third.
    Frames(2); // Two frames take it to 0; the third finds it there
    EXPECT_EQ(missions->GetCurrentTaskName(), "wait");
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "doomed");
    // The frame that makes a task current does not test it yet: even with a duration of 0 the
    // failure comes one frame later.
    EXPECT_FALSE(missions->failed);
    Frames(1);
    EXPECT_TRUE(missions->failed);
    EXPECT_EQ(Screen(), "UI_Victory");
}

TEST_F(MissionManagerTest, APassAndAFailInOneFrameBothHappen)
{
    // The fail test has no failObjects, so no listed object is left and it fails in its first
    // frame, the same frame in which the timer of 0 passes. Neither result may hide the other.
    StartWith(R"([
        { "name" : "both", "TaskPassType" : 6, "duration" : 0, "TaskFailType" : 2 },
        { "name" : "next", "TaskPassType" : 6, "duration" : 100 }
    ])");
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "next");
    EXPECT_TRUE(missions->failed);
}

TEST_F(MissionManagerTest, FailActiveWaitsForTheLastListedObject)
{
    StartWith(R"([ { "name" : "guard", "TaskFailType" : 2, "failObjects" : [ "Rock_A", "Rock_B" ] } ])");
    // One object still active is enough to keep the mission alive, for however many frames; the
    // failure needs the whole list to be gone.
    Object(Index("Rock_A")).active = false;
    Frames(3);
    EXPECT_FALSE(missions->failed);
    Object(Index("Rock_B")).active = false;
    Frames(1);
    EXPECT_TRUE(missions->failed);
}

TEST_F(MissionManagerTest, NoTestRunsWhilePausedOrWithTheChecksOff)
{
    // A duration of 0 passes in the first frame that is tested, so a task that is still current
    // after three frames shows that no test ran.
    StartWith(R"([ { "name" : "zero", "TaskPassType" : 6, "duration" : 0 }, { "name" : "end" } ])");
    engine.app->run.paused = true;
    Frames(3);
    engine.app->run.paused = false;
    missions->SetTaskUiVisible(false);
    Frames(3);
    EXPECT_EQ(missions->GetCurrentTaskName(), "zero");
    missions->SetTaskUiVisible(true);
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "end");
}

// [SECTION] Next task

TEST_F(MissionManagerTest, NextTaskWakesRunsSavesAndMovesTheCheckpointInItsOrder)
{
    // The starting values are ones the checks below would reject, so the test fails if the probe
    // is never called.
    struct Seen
    {
        int task = -9;
        int checkpoint = -9;
        bool saved = true;
        bool woken = false;
        bool triggered = false;
        std::string typed;
        bool powerUpShown = true;
    } seen;
    // The probe runs as one of the task's own functions and records the state at that moment,
    // which shows what NextTask does before its actions and what it does after them. It holds seen
    // by reference, so it must not be invoked once this test has ended.
    engine.app->actions.Register("Probe", [&] {
        seen.task = missions->currentTask;
        seen.checkpoint = missions->checkpoint;
        seen.saved = SavedExists();
        seen.woken = Active(Index("Swarm")) && Get<C_EnemyFlock>("Swarm")->bSpawn;
        // A spawner counts as triggered when both the object itself and the first of its spawned
        // objects are active.
        seen.triggered = Active(Index("Portal")) && Active(Index("PortalM_Plain 0"));
        seen.typed = Get<C_FontRandom>(missions->taskUiObject)->targetText;
        seen.powerUpShown = !Get<C_Mesh>("PowerUp")->hidden;
    });
    StartWith(R"([
        { "name" : "a" },
        { "name" : "b", "cpPosition" : [ 0, 0, 0 ] },
        { "name" : "c", "text" : "research", "functions" : [ "Probe", "NoSuchAction", "Probe" ],
          "objects" : [ "Swarm", "Portal", "Rock_A" ], "cpPosition" : [ 0, 0, 0 ], "WeaponUnlock" : [ true, true ] },
        { "name" : "d" }
    ])");
    // Both objects are put to sleep after the start, so finding them awake in the probe proves
    // that the new task woke them.
    Object(Index("Swarm")).active = false;
    Object(Index("Portal")).active = false;
    missions->NextTask();
    // Entering b moves the checkpoint to 0, the task before b, but writes no file. The file
    // appears with the step that leaves b, and it then still holds 0 although the checkpoint moves
    // on to 1.
    EXPECT_EQ(missions->checkpoint, 0);
    EXPECT_FALSE(SavedExists());
    missions->NextTask();
    EXPECT_EQ(seen.task, 2);
    EXPECT_TRUE(seen.typed == "research");
    EXPECT_TRUE(seen.woken);
    EXPECT_TRUE(seen.triggered);
    EXPECT_EQ(seen.checkpoint, 0);   // Moved after the actions
    EXPECT_FALSE(seen.saved);        // Saved after the actions
    EXPECT_FALSE(seen.powerUpShown); // Started last
    EXPECT_EQ(Lines("Action : NoSuchAction not found"), 1);
    EXPECT_EQ(missions->checkpoint, 1);
    ASSERT_TRUE(SavedExists());
    EXPECT_EQ(Saved()["CurrentCP"].asInt(), 0); // Written before the checkpoint moved
    EXPECT_FALSE(Get<C_Mesh>("PowerUp")->hidden);
    EXPECT_EQ(Get<C_Mesh>("PowerUp")->animationName, "Activate");
}

TEST_F(MissionManagerTest, AKillTaskWakesItsSpawnersAndSwarmsUnlessSpawnIsOff)
{
    for (const bool spawn : {true, false})
    {
        SCOPED_TRACE(spawn);
        engine.app->ClearLevel();
        const std::string flag = spawn ? "true" : "false";
        // The kill task is the first of its list, so starting the level alone has to wake its
        // objects; no frame is run. Rock_A is neither a swarm nor a spawner and shows that such a
        // name may stand in the list.
        StartWith(R"([ { "name" : "kill", "TaskPassType" : 2, "spawn" : )" + flag +
                  R"(, "killObjects" : [ "Swarm", "Portal", "Rock_A" ] } ])");
        EXPECT_EQ(Get<C_EnemyFlock>("Swarm")->bSpawn, spawn);
        EXPECT_EQ(Active(Index("PortalM_Plain 0")), spawn);
    }
}

TEST_F(MissionManagerTest, TheChordSkipsEveryTaskButTheLast)
{
    StartWith(THREE_WAYPOINTS);
    // Four chords meet three tasks: two of them skip a and b, and the other two must leave the
    // last task alone and not win the mission.
    for (int frame = 0; frame < 4; ++frame)
    {
        PressSkipChord();
        Frames(1);
    }
    EXPECT_EQ(missions->GetCurrentTaskName(), "c");
    EXPECT_FALSE(missions->complete);
    EXPECT_EQ(missions->checkpoint, 0);
    EXPECT_TRUE(SavedExists()); // Skipping past the checkpoint task saves as passing it would

    // Held, T does not repeat.
    engine.app->ClearLevel();
    StartWith(THREE_WAYPOINTS);
    PressSkipChord();
    Frames(1);
    // No input step runs here, so a key keeps its state until the test writes a new one. Only T
    // changes from pressed to held, which shows that T's press triggers the skip and not the state
    // of the chord.
    input->keys[int('T')] = KEY_HELD;
    Frames(3);
    EXPECT_EQ(missions->GetCurrentTaskName(), "b");
}

TEST_F(MissionManagerTest, ARestartResumesAtTheCheckpointReachedInTheRun)
{
    StartWith(THREE_WAYPOINTS);
    Place("Character", {0, 0, 1000});
    Frames(1);
    Place("Character", {0, 0, 2000});
    Frames(1);
    EXPECT_EQ(missions->GetCurrentTaskName(), "c");
    EXPECT_EQ(Saved()["CurrentCP"].asInt(), 0);

    // The Application's reload starts the level again without reading it.
    engine.app->StartLevel();
    EXPECT_EQ(missions->GetCurrentTaskName(), "b");
    EXPECT_EQ(Get<C_Transform>("Character")->position, Vec3(5, 6, 7));
    EXPECT_FALSE(missions->failed);
}

// [SECTION] Endings

TEST_F(MissionManagerTest, TheLastTaskCompletesTheMissionByTheLevelsRules)
{
    struct Case
    {
        const char* level;
        bool complete;
        bool endMusic;
    };
    const Case cases[] = {
        {"Level_Missions.json", true, false},
        {"Level_City.json", true, true},
        {"Level_Rift.json", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        engine.app->ClearLevel();
        StartWith(R"([ { "name" : "only", "TaskPassType" : 6, "duration" : 0 } ])");
        // The level's name is swapped after the start, so the ending follows the rules of the
        // named level while the objects are still those of the fixture level.
        engine.app->run.levelFile = c.level;
        engine.app->menuManager->screen = "UI_Pause";
        Get<C_Sound>("BackgroundMusicLoop")->play = true;
        Get<C_Sound>("BackgroundMusicBoss")->play = true;
        Frames(1);
        // After the only task the current task is 1, one past the end. This and the stopped music
        // hold for all three levels, also for the Rift, where the mission does not count as
        // complete and the ship is told nothing.
        EXPECT_EQ(missions->currentTask, 1);
        EXPECT_EQ(missions->GetCurrentTaskName(), "Completed");
        EXPECT_FALSE(Get<C_Sound>("BackgroundMusicLoop")->play);
        EXPECT_FALSE(Get<C_Sound>("BackgroundMusicBoss")->play);
        EXPECT_EQ(Get<C_Sound>("BackgroundMusicEnd")->audioName == "BackgroundEnd", c.endMusic);
        EXPECT_EQ(missions->complete, c.complete);
        EXPECT_EQ(Screen(), c.complete ? "UI_Victory" : "UI_Pause");
        EXPECT_EQ(Ship().missionOver, c.complete);
        EXPECT_EQ(Ship().missionWon, c.complete);
        EXPECT_EQ(Ship().endings.flyOutRequested, c.complete);
        Frames(5); // Nothing runs after the last task
        EXPECT_EQ(missions->currentTask, 1);
    }
}

TEST_F(MissionManagerTest, FailingActsOnceAndAWonMissionCannotBeLost)
{
    StartWith(THREE_WAYPOINTS);
    Ship().controlEnabled = true;
    Get<C_Sound>("HealthBar")->play = true;
    Get<C_Sound>("IdleEngine")->play = true;
    missions->FailMission();
    EXPECT_TRUE(missions->failed);
    EXPECT_EQ(Screen(), "UI_Victory");
    EXPECT_FALSE(Active(Index("Character")));
    EXPECT_FALSE(Ship().controlEnabled);
    EXPECT_TRUE(Ship().missionOver);
    EXPECT_FALSE(Ship().missionWon);
    EXPECT_TRUE(Ship().endings.deathFading);
    EXPECT_FALSE(Get<C_Sound>("HealthBar")->play);
    EXPECT_FALSE(Get<C_Sound>("IdleEngine")->play);

    // Later calls change nothing.
    engine.app->menuManager->screen = "UI_Pause";
    Object(Index("Character")).active = true;
    Get<C_Sound>("IdleEngine")->play = true;
    missions->FailMission();
    missions->WinMission();
    EXPECT_EQ(Screen(), "UI_Pause");
    EXPECT_TRUE(Active(Index("Character")));
    EXPECT_TRUE(Get<C_Sound>("IdleEngine")->play);
    EXPECT_FALSE(missions->complete);

    // Starting the level again clears the failure, which is what lets the win below count; the
    // failure after it is then refused.
    engine.app->StartLevel();
    missions->WinMission();
    missions->FailMission();
    EXPECT_TRUE(missions->complete);
    EXPECT_FALSE(missions->failed);
}

TEST_F(MissionManagerTest, BothEndingsShowTheEndScreensButtonsButTheRiftShowsNone)
{
    struct Case
    {
        const char* ending;
        const char* level;
        bool win;
        bool shown;
    };
    const Case cases[] = {
        {"won", "Level_Missions.json", true, true},
        {"lost", "Level_Missions.json", false, true},
        {"won in the Rift", "Level_Rift.json", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ending);
        engine.app->ClearLevel();
        StartWith(R"([ { "name" : "only", "TaskPassType" : 6, "duration" : 0 } ])");
        engine.app->run.levelFile = c.level;
        engine.app->menuManager->screen = "UI_Pause";
        // The buttons are made inactive and after the level's start, so an active one can only
        // come from the ending. The pause button must stay off in all the cases, even in the Rift,
        // where the screen remains UI_Pause.
        const auto button = [this](const char* name, const char* tag) {
            const int o = om->CreateObject(name, "", tag, "", "");
            om->AddComponent(o, CT_Button, Json::Value(), Json::Value());
            om->GetObject(o)->active = false;
            return o;
        };
        const int playAgain = button("UI_VictoryPlayAgain", "UI_Victory");
        const int resume = button("UI_PauseResume", "UI_Pause");
        if (c.win) Frames(1);
        else missions->FailMission();
        EXPECT_EQ(Active(playAgain), c.shown);
        EXPECT_EQ(Screen(), c.shown ? "UI_Victory" : "UI_Pause");
        EXPECT_FALSE(Active(resume));
    }
}

// [SECTION] Countdown

TEST_F(MissionManagerTest, TheCountdownRisesCountsOnRawTimeAndFailsAtZero)
{
    // The first task lasts 1000 s, far longer than the countdown, so the current task stays inside
    // the range 0 to 2 for the whole test.
    StartWith(R"([ { "name" : "t0", "TaskPassType" : 6, "duration" : 1000 }, { "name" : "t1" }, { "name" : "t2" },
                   { "name" : "t3" } ])");
    missions->ReadTaskGlobal(ParseJson(R"({ "time" : 30, "start" : 0, "end" : 2 })"));
    engine.app->frameTimer->timeScale = 0.25f;
    Frames(16); // 0.25 s
    EXPECT_TRUE(Active(missions->taskTimerObject));
    EXPECT_EQ(TimerText(), "2.93"); // 30 x (0.25 / 0.8)^2
    Frames(36);                     // 0.8125 s
    // The rise ends at 0.8 s, so the full value shows at 0.8125 s, but the clock stands still
    // until 1.5 s. The frame that starts it takes nothing off, which leaves exactly 30.
    EXPECT_EQ(TimerText(), "30.00");
    EXPECT_FALSE(missions->countdownRunning);
    Frames(44); // 1.5 s
    EXPECT_TRUE(missions->countdownRunning);
    EXPECT_FLOAT_EQ(missions->countdown, 30.0f);
    Frames(64); // One second of raw time, whatever the time scale
    EXPECT_FLOAT_EQ(missions->countdown, 29.0f);
    EXPECT_EQ(TimerText(), "29.00");
    // 29 seconds are 29 x 64 frames. One frame short of that, 1/64 s is left and the mission still
    // runs; the last frame reaches 0 and fails it.
    Frames(29 * 64 - 1);
    EXPECT_FALSE(missions->failed);
    Frames(1);
    EXPECT_TRUE(missions->failed);
    EXPECT_FLOAT_EQ(missions->countdown, 0.0f);
    EXPECT_EQ(TimerText(), "0.00");
}

TEST_F(MissionManagerTest, TheCountdownIsHiddenAndFrozenOutsideItsTasks)
{
    // These tasks have no pass test, so the current one changes only through NextTask.
    StartWith(R"([ { "name" : "t0" }, { "name" : "t1" }, { "name" : "t2" } ])");
    missions->ReadTaskGlobal(ParseJson(R"({ "time" : 30, "start" : 1, "end" : 1 })"));
    Frames(200);
    EXPECT_FALSE(Active(missions->taskTimerObject));
    EXPECT_FLOAT_EQ(missions->countdownLeadIn, 0.0f);
    missions->NextTask();
    // 200 frames are 3.125 s, more than the 1.5 s before the clock starts, so the countdown is
    // well below 30 when the task changes. The same number of frames outside the range must not
    // alter it.
    Frames(200);
    EXPECT_TRUE(Active(missions->taskTimerObject));
    const float left = missions->countdown;
    EXPECT_LT(left, 30.0f);
    missions->NextTask();
    Frames(200);
    EXPECT_FALSE(Active(missions->taskTimerObject));
    EXPECT_FLOAT_EQ(missions->countdown, left);
}

TEST_F(MissionManagerTest, TheCountdownSpeaksItsWholeSecondsLeft)
{
    StartWith(R"([ { "name" : "t0" } ])");
    missions->ReadTaskGlobal(ParseJson(R"({ "time" : 30, "start" : 0, "end" : 0 })"));
    // Setting the flag directly skips the rise and the wait, so the very first frame counts down.
    missions->countdownRunning = true;
    struct Case
    {
        float left; // After the frame
        const char* voice;
    };
    // The clip is the number of whole seconds left, so 10.99 speaks 10 and 0.5 speaks 0. Speech
    // begins at 11.0: at 11.5 nothing is said, although its whole seconds are 11 as well.
    const Case cases[] = {{11.5f, ""},
                          {11.0f, "Countdown11"},
                          {10.99f, "Countdown10"},
                          {10.0f, "Countdown10"},
                          {9.999f, "Countdown9"},
                          {0.5f, "Countdown0"}};
    C_Sound* voice = Get<C_Sound>("CountdownSound");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left);
        voice->audioName.clear();
        voice->play = false;
        // One frame more than wanted is put in, because the update takes that frame off before it
        // picks the clip.
        missions->countdown = c.left + FRAME;
        Frames(1);
        EXPECT_EQ(voice->audioName, c.voice);
        EXPECT_EQ(voice->play, *c.voice != '\0');
    }
}

TEST_F(MissionManagerTest, RaceBoostAddsTenSecondsWithOrWithoutItsSound)
{
    StartWith("[]");
    // The task list is empty, so the boost needs neither a current task nor a running clock: 5
    // becomes 15.
    missions->countdown = 5.0f;
    engine.app->actions.Invoke("RaceBoost");
    EXPECT_FLOAT_EQ(missions->countdown, 15.0f);

    engine.app->ClearLevel();
    LoadAndStart("Level_Triggers.json");
    C_Sound* ring = Get<C_Sound>("SFXObject2");
    // Both flags are set against what the action must leave behind, so the checks below show that
    // it cleared them and started the ring's sound.
    ring->diffVari = true;
    ring->playedOnce = true;
    missions->countdown = 1.0f;
    engine.app->actions.Invoke("RaceBoost");
    EXPECT_FLOAT_EQ(missions->countdown, 11.0f);
    EXPECT_EQ(ring->audioName, "BoostRing");
    EXPECT_FALSE(ring->diffVari);
    EXPECT_FALSE(ring->playedOnce);
    EXPECT_TRUE(ring->play);
}
