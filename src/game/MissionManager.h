#pragma once
// MissionManager: runs the current level's mission. It starts the first task, or the task
// of the checkpoint, at level start; tests the current task's pass and fail conditions every
// frame; moves on to the next task; ends the mission in victory after the last task, or in
// failure when a fail condition, the countdown or the ship's death says so; keeps the
// checkpoint and asks for the progress to be saved.
// - Every access to a task goes through TaskAt, which answers null outside the list: no
//   index from data or from a save can reach past it.
// - A checkpoint is accepted only from -1 to the task count minus 2; any other value is
//   reported once at level start and the level starts at its first task.
// - Each ending acts once per level: a lost mission stays lost however often it is failed
//   again (the expired countdown fails it every frame), and a won one cannot be lost.
//   Both switch the menus to the one end screen, "UI_Victory", and show its buttons; a won
//   Rift level leaves the ending to its level script.
// - The task display (MissionManager_display.cpp) is created at every level load; a missing
//   display prefab or scene object makes the steps that need it do nothing.
// - The countdown runs on raw time, everything else on scaled time (dt times the time scale).
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MathTypes.h"
#include "enemies/MissionTaskView.h"
#include "game/MissionTask.h"

class ActionRegistry;

class MissionManager : public MissionTaskView
{
public:
    MissionManager();
    ~MissionManager() override;
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    static MissionManager* Instance();

    // [Driven by the engine]
    void CreateTaskUi(); // During every level load, after the level file was read
    void StartLevel();   // At every level start; the ship's fall fails the mission from then on
    void Update(float dt);
    void ClearTasks(); // At level clear

    // The level file's "taskGlobal" (the countdown) and "task" sections.
    void ReadTaskGlobal(const Json::Value& taskGlobal);
    void ReadTasks(const Json::Value& tasks); // Appends; null adds nothing

    // [Used by other parts]
    void NextTask();                        // Ends the current task and starts the next
    void WinMission();                      // All tasks done: the victory screen and the ship's fly-out
    void FailMission();                     // The ship, inactive and without control, runs its death sequence
    std::string GetCurrentTaskName() const; // "Completed" outside the list
    int GetCurrentTaskType() const;         // 0 outside the list
    std::string GetCurrentTaskText() const; // "Mission Accomplished" outside the list
    const MissionTask* CurrentTask() const; // Null outside the list
    // The enemies' and the ship's view of the current task.
    std::string TaskName() const override { return GetCurrentTaskName(); }
    int TaskType() const override { return GetCurrentTaskType(); }
    const std::vector<int>* TaskKillObjects() const override;
    const std::vector<int>* TaskConvertObjects() const override;
    const Vec3* TaskGoalPosition() const override;
    MissionTask* TaskAt(int index) const; // Null outside the list
    // Shows or hides the task display and turns the checks with it; the ship's HUD calls it.
    void SetTaskUiVisible(bool visible);
    void ApplyWeaponUnlock(); // The rewards of the task at currentTask and of the one before
    void PlayCountdown();     // The voice of the countdown's last seconds

    bool complete = false;                              // Every task is done
    bool failed = false;                                // The mission has failed
    int countdownStart = -1;                            // First task index the countdown runs in
    int countdownEnd = -1;                              // Last task index the countdown runs in
    float countdown = 0.0f;                             // Seconds left on the countdown
    bool ignoreSavedCheckpoint = false;                 // The next load starts at the first task (level select)
    bool nebulusUnlocked = false;                       // A passed task made the Nebulus weapon available
    int checkpoint = -1;                                // Task before the checkpoint task, -1 none
    Vec3 markerColorGoal;                               // Markers of waypoint, race and defend tasks
    Vec3 markerColorTarget;                             // Markers of kill and convert tasks
    int currentTask = -1;                               // Index into taskList; the list's size after the last
    std::vector<std::unique_ptr<MissionTask>> taskList; // The level's tasks in file order
    bool countdownRunning = false;                      // The lead-in is over and the countdown counts
    float countdownLeadIn = 0.0f;                       // Seconds of the lead-in so far
    int taskUiObject = -1;                              // "Task_UI": the typed task text
    int taskTimerObject = -1;                           // "Task_Timer": the countdown
    int taskDefendTimerObject = -1;                     // "Task_DefendTimer": defend and convert progress
    int taskWaypointsObject = -1;                       // "Task_Waypoints": the markers
    int taskTransferObject = -1;                        // "Task_Transfer": the research beam and its voice
    int taskLocationObject = -1;                        // "Task_Location": the location banner
    float markerFrame = 0.0f;                           // Flip-book frame of the markers
    float bannerClock = 0.0f;                           // Scaled seconds since level start
    int winScreenObject = -1;                           // "Task_WinScreen"
    int failScreenObject = -1;                          // "Task_FailScreen"
    bool checksEnabled = false;                         // The pass and fail tests run; follows the display

private:
    void AcceptCheckpoint();
    void StartTask(MissionTask& task);
    void WakeObjects(const std::vector<int>& objects);
    void SaveProgress();
    void TestPass(MissionTask& task, float scaledDt);
    void TestFail(MissionTask& task, float scaledDt);
    bool KillPassed(const TaskPassKill& kill);
    bool ConvertPassed(const TaskPassConvert& convert);
    bool DefendPassed(const MissionTask& task, TaskPassDefend& defend, float scaledDt);
    void UpdateCountdown(float dt);

    // [Display] MissionManager_display.cpp
    void ResetMarkers();
    void HideMarkers();
    void ShowMarker(int index, const Vec3& position);  // Active there
    void PlaceMarker(int index, const Vec3& position); // Moved, shown or not
    void HideMarker(int index);
    void UpdateMarkerFrames(float dt);
    void SetUpDisplay(const MissionTask& task);
    void UndoDisplay(const MissionTask& task);
    void DefendEffects(const MissionTask& task, bool inRange);
    void ShowDefendProgress(const TaskPassDefend& defend);
    void ShowCaptureProgress(float captureTime, float captureTimeMax);
    void EndTransferVoice();
    void ShowTaskText();
    void ShowCountdown(float value);
    void ResetBanner();
    void UpdateBanner(float scaledDt);
    void UpdateBeamEnd();
    void ResetPowerUp();
    void StartPowerUp();
    void HideSpentPowerUp();
};

// The number as a stream writes it with precision 2: two significant digits (33.333 is 33).
std::string FormatPrecision2(double value);

// "RaceBoost": ten more seconds on the countdown, and the boost ring's sound.
void RegisterMissionActions(ActionRegistry& registry);
