#pragma once
// MissionManager: the level's mission tasks, checkpoints and the countdown. So far it has
// the fields and calls the engine core and the level loader use; the tasks arrive with the
// game flow.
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
    void ClearTasks();   // At level clear

    int checkpoint = -1;        // Task index the mission resumes at, -1 none
    bool levelSelected = false; // A level was chosen on the level-select screen this run
    bool nebulusUnlocked = false; // A passed task unlocked the Nebulus weapon
    float missionTimer = 0.0f;  // Seconds
};
