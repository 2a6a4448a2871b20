#pragma once
// MissionTaskView: what the enemies read of the mission's current task. The missions sit
// above the enemies in the layers, so they register themselves here as the one view while
// they exist. The readers below answer for a level with no missions too: no task name,
// type 0 and no kill list.
#include <string>
#include <vector>

class MissionTaskView
{
public:
    static MissionTaskView* Instance();

    virtual std::string TaskName() const = 0;
    virtual int TaskType() const = 0;
    virtual const std::vector<int>* TaskKillObjects() const = 0; // Null unless the task is a kill task

protected:
    MissionTaskView();          // Registers this view
    virtual ~MissionTaskView(); // Unregisters it
};

inline constexpr int KILL_TASK_TYPE = 2; // The missions' kill task

std::string CurrentTaskName();
int CurrentTaskType();
// The current task is a kill task whose list names one of the two objects (-1 names none).
bool KillTaskNames(int object, int groupRoot);
