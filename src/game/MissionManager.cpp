#include "game/MissionManager.h"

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
void MissionManager::ClearTasks() {}
