#pragma once
// MissionManager: the level's mission tasks, checkpoints and the countdown. So far it has
// the fields and calls the engine core, the level loader and the ship use; the tasks and
// their display arrive with the game flow.
#include <json/value.h>

#include <vector>

#include "core/MathTypes.h"

class MissionManager
{
public:
    MissionManager();
    ~MissionManager();
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    static MissionManager* Instance();

    void CreateTaskUi(); // During every level load, after the level file was read
    void StartLevel();   // At every level start
    void Update(float dt);
    void ClearTasks(); // At level clear
    // Shows or hides the task display; the ship's HUD switch and its arrival call it.
    void SetTaskUiVisible(bool visible) { taskUiVisible = visible; }
    // The mission's two endings, each handed to the ship on "Character" (skipped without
    // one). Only the first ending of a level acts: a lost mission stays lost however often
    // it is failed again, and a won one cannot be lost afterwards.
    void WinMission();  // The ship flies out to the next level
    void FailMission(); // The ship, inactive and without control, runs its death sequence

    // The level file's "taskGlobal" (the countdown) and "task" sections; null adds nothing.
    void ReadTaskGlobal(const Json::Value& taskGlobal);
    void ReadTasks(const Json::Value& tasks);

    bool missionEnded = false;      // WinMission or FailMission has acted this level
    int checkpoint = -1;            // Task index the mission resumes at, -1 none
    bool levelSelected = false;     // A level was chosen on the level-select screen this run
    bool nebulusUnlocked = false;   // A passed task unlocked the Nebulus weapon
    float missionTimer = 0.0f;      // Seconds
    float countdownTime = 0.0f;     // Seconds the countdown runs
    int countdownStart = -1;        // First task index the countdown shows in, -1 never
    int countdownEnd = -1;          // Last task index the countdown shows in, -1 never
    std::vector<Json::Value> tasks; // One entry per task of the level, in order
    bool taskUiVisible = false;     // The task display is shown
    bool missionFailed = false;     // FailMission has ended this level's mission

    // [SECTION] Task records
    // The part of each task that the ship's navigation arrows read. Until the task reader
    // builds them from the level's "task" section, only code fills them; ClearTasks empties them.
    enum TaskPassKind : int
    {
        TASK_PASS_WAYPOINT = 1,
        TASK_PASS_KILL = 2,
        TASK_PASS_RACE = 3,
        TASK_PASS_DEFEND = 4,
        TASK_PASS_CONVERT = 5,
    };
    struct MissionTask
    {
        int TaskPassType = 0;            // A TaskPassKind; any other value has no pass condition
        Vec3 position;                   // Goal of a waypoint, race or defend task
        std::vector<int> killObjects;    // Objects of a kill task
        std::vector<int> convertObjects; // Modules of a convert task
    };
    int currentTask = -1;                   // Index into taskList; outside it there is no current task
    std::vector<MissionTask> taskList;      // The level's tasks in order
    const MissionTask* CurrentTask() const; // Null when currentTask is outside taskList
    // [END SECTION] Task records
};
