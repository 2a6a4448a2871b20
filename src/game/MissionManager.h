#pragma once
// MissionManager: the level's mission tasks, checkpoints and the countdown. So far it has
// the fields and calls the engine core, the level loader and the ship use; the tasks and
// their display arrive with the game flow.
#include <json/value.h>

#include <vector>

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
    // The player's ship was destroyed: the mission is lost, once; later calls do nothing.
    void FailMission() { missionFailed = true; }

    // The level file's "taskGlobal" (the countdown) and "task" sections; null adds nothing.
    void ReadTaskGlobal(const Json::Value& taskGlobal);
    void ReadTasks(const Json::Value& tasks);

    int checkpoint = -1;            // Task index the mission resumes at, -1 none
    bool levelSelected = false;     // A level was chosen on the level-select screen this run
    bool nebulusUnlocked = false;   // A passed task unlocked the Nebulus weapon
    float missionTimer = 0.0f;      // Seconds
    float countdownTime = 0.0f;     // Seconds the countdown runs
    int countdownStart = -1;        // First task index the countdown shows in, -1 never
    int countdownEnd = -1;          // Last task index the countdown shows in, -1 never
    std::vector<Json::Value> tasks; // One entry per task of the level, in order
    bool taskUiVisible = false;     // The task display is shown
    bool missionFailed = false;     // FailMission ran this level
};
