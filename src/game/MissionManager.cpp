#include "game/MissionManager.h"

#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "ship/C_Character.h"

namespace
{
MissionManager* instance = nullptr;

C_Character* PlayerShip()
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT) : nullptr;
}
} // namespace

MissionManager::MissionManager() { instance = this; }

MissionManager::~MissionManager()
{
    if (instance == this) instance = nullptr;
}

MissionManager* MissionManager::Instance() { return instance; }

void MissionManager::CreateTaskUi() {}
void MissionManager::StartLevel()
{
    missionEnded = false;
    missionFailed = false;
}
void MissionManager::Update(float dt) { (void)dt; }
void MissionManager::ClearTasks()
{
    tasks.clear();
    taskList.clear();
}

void MissionManager::WinMission()
{
    if (missionEnded) return;
    missionEnded = true;
    C_Character* ship = PlayerShip();
    if (!ship) return;
    ship->missionOver = true;
    ship->missionWon = true;
    ship->StartVictoryFlyOut();
}

void MissionManager::FailMission()
{
    if (missionEnded) return;
    missionEnded = true;
    missionFailed = true;
    C_Character* ship = PlayerShip();
    if (!ship) return;
    ship->missionOver = true;
    ship->missionWon = false;
    ship->controlEnabled = false;
    if (GameObject* object = ship->Owner()) object->active = false;
    ship->StartDeathSequence();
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
