#pragma once
// MissionTask: one task of a level's mission, as the level file's "task" section describes
// it. A task has at most one pass and one fail condition; the conditions hold data only and
// the MissionManager takes every decision on them by their type numbers. A record owns its
// conditions. Object names are resolved once, when the task is read: a name that matches no
// object becomes -1, which every use treats as an inactive object that is never in range.
// ReadMissionTask never throws: wrong-typed keys keep their defaults with the readers' line.
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MathTypes.h"

enum TaskPassKind : int
{
    TASK_PASS_WAYPOINT = 1,
    TASK_PASS_KILL = 2,
    TASK_PASS_RACE = 3,
    TASK_PASS_DEFEND = 4,
    TASK_PASS_CONVERT = 5,
    TASK_PASS_TIMER = 6,
};

enum TaskFailKind : int
{
    TASK_FAIL_TIMER = 1,
    TASK_FAIL_ACTIVE = 2,
};

inline constexpr int PLAYER_WEAPON_COUNT = 4; // Bits of a task's weapon unlock

struct TaskPass
{
    virtual ~TaskPass() = default;
};

struct TaskPassWaypoint : TaskPass
{
    Vec3 position;      // Goal
    int target = -1;    // Object that must reach it
    float range = 0.0f; // Strictly closer than this passes
};

struct TaskPassKill : TaskPass
{
    bool spawn = true;            // The listed spawners and swarms wake when the task starts
    std::vector<int> killObjects; // Passes once none is active
};

struct TaskPassRace : TaskPass
{
    Vec3 position;
    int target = -1;
    int ring = -1; // Lit while the task runs
    float range = 0.0f;
};

struct TaskPassDefend : TaskPass
{
    Vec3 position;
    int target = -1;
    float range = 0.0f;
    bool reset = false;     // Leaving the zone restarts the time
    float duration = 0.0f;  // Seconds of scaled time to spend inside
    float remaining = 0.0f; // Seconds still to spend; set when the task starts
};

struct TaskPassConvert : TaskPass
{
    std::vector<int> convertObjects; // Modules, or group roots of modules
};

struct TaskPassTimer : TaskPass
{
    float duration = 0.0f;  // Seconds of scaled time
    float remaining = 0.0f; // Set when the task starts
};

struct TaskFail
{
    virtual ~TaskFail() = default;
};

struct TaskFailTimer : TaskFail
{
    float duration = 0.0f;
    float remaining = 0.0f;
};

struct TaskFailActive : TaskFail
{
    std::vector<int> failObjects; // Fails once none is active
};

struct MissionTask
{
    std::string name;                        // Other parts key on it
    std::string text;                        // Typed into the task display
    std::vector<std::string> functions;      // Actions run when the task starts
    std::vector<int> objects;                // Spawners and swarms woken when it starts
    std::unique_ptr<TaskPass> passCondition; // Of TaskPassType; none for other numbers
    int TaskPassType = 0;
    std::unique_ptr<TaskFail> failCondition; // Of TaskFailType; none for other numbers
    int TaskFailType = 0;
    Vec3 cpPosition; // The ship's pose when the mission resumes here
    Vec3 cpRotation; // Euler degrees
    bool hasCheckpoint = false;
    std::vector<bool> WeaponUnlock; // Empty, or PLAYER_WEAPON_COUNT bits: an unlock task
    bool bNebulus = false;          // Passing it makes the Nebulus weapon available

    // The condition when it is of that class, else null.
    template <typename Pass>
    Pass* PassAs() const
    {
        return dynamic_cast<Pass*>(passCondition.get());
    }
    template <typename Fail>
    Fail* FailAs() const
    {
        return dynamic_cast<Fail*>(failCondition.get());
    }
    // The goal of a waypoint, race or defend task; null for the other types.
    const Vec3* GoalPosition() const;
};

// One task from an element of the "task" section. Each name that matches no object prints
// one line naming the task and the name; a pass or fail type outside the known ones prints
// one line naming the task.
std::unique_ptr<MissionTask> ReadMissionTask(const Json::Value& element);
