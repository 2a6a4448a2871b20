#include "game/MenuManager.h"

namespace
{
MenuManager* instance = nullptr;
} // namespace

MenuManager::MenuManager() { instance = this; }

MenuManager::~MenuManager()
{
    if (instance == this) instance = nullptr;
}

MenuManager* MenuManager::Instance() { return instance; }

void MenuManager::OnLevelLoad() {}
void MenuManager::OnLevelStart() {}
void MenuManager::Update() {}
void MenuManager::StartScreenTransition() { screenTransition = true; }
