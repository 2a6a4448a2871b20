#include "game/MenuManager.h"

#include "core/ComponentType.h"
#include "core/ObjectManager.h"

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

void MenuManager::SwitchScreen(const std::string& screen)
{
    selection = 0;
    currentScreen = screen;
}

void MenuManager::ShowScreen(const std::string& screen, bool show)
{
    ObjectManager* om = ObjectManager::Instance();
    ComponentPoolBase* buttons = om ? om->Pool(CT_Button) : nullptr;
    if (!buttons) return;
    for (int i = 0; i < buttons->Size(); ++i)
    {
        GameObject* o = om->GetObject(buttons->At(i).owner);
        if (o && o->tag.find(screen) != std::string::npos) o->active = show;
    }
}
