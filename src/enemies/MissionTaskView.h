#pragma once
// MissionTaskView: what the enemies and the ship read of the mission's current task. The
// missions sit above both in the layers, so they register themselves here as the one view
// while they exist. The readers below answer for a level with no missions too: no task name,
// type 0 and no kill list.
#include <string>
#include <vector>

#include "core/MathTypes.h"

class MissionTaskView
{
public:
    static MissionTaskView* Instance();

    virtual std::string TaskName() const = 0;
    virtual int TaskType() const = 0;
    virtual const std::vector<int>* TaskKillObjects() const = 0;    // Null unless the task is a kill task
    virtual const std::vector<int>* TaskConvertObjects() const = 0; // Null unless it is a convert task
    virtual const Vec3* TaskGoalPosition() const = 0;               // Null when the task has no goal point

protected:
    MissionTaskView();          // Registers this view
    virtual ~MissionTaskView(); // Unregisters it
};

inline constexpr int KILL_TASK_TYPE = 2; // The missions' kill task

std::string CurrentTaskName();
int CurrentTaskType();
// The current task is a kill task whose list names one of the two objects (-1 names none).
bool KillTaskNames(int object, int groupRoot);
