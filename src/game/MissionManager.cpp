#include "game/MissionManager.h"

#include "core/JsonRead.h"

namespace
{
MissionManager* instance = nullptr;
} // namespace

MissionManager::MissionManager() { instance = this; }

MissionManager::~MissionManager()
{
    if (instance == this) instance = nullptr;
}

MissionManager* MissionManager::Instance() { return instance; }

void MissionManager::CreateTaskUi() {}
void MissionManager::StartLevel() {}
void MissionManager::Update(float dt) { (void)dt; }
void MissionManager::ClearTasks()
{
    tasks.clear();
    taskList.clear();
}

void MissionManager::ReadTaskGlobal(const Json::Value& taskGlobal)
{
    countdownTime = 0.0f;
    countdownStart = -1;
    countdownEnd = -1;
    ReadFloat(taskGlobal, "time", countdownTime);
    ReadInt(taskGlobal, "start", countdownStart);
    ReadInt(taskGlobal, "end", countdownEnd);
}

void MissionManager::ReadTasks(const Json::Value& list)
{
    if (!list.isArray() && !list.isObject()) return;
    for (const Json::Value& task : list) tasks.push_back(task);
    // The checkpoint may come from an edited "Saved.json": it must name one of these tasks.
    if (checkpoint >= static_cast<int>(tasks.size())) checkpoint = -1;
}

// [SECTION] Task records

const MissionManager::MissionTask* MissionManager::CurrentTask() const
{
    if (currentTask < 0 || currentTask >= static_cast<int>(taskList.size())) return nullptr;
    return &taskList[static_cast<size_t>(currentTask)];
}
