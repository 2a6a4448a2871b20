// The ship's record, its keys and its children.
#include "ship/C_Character.h"

#include "app/Application.h"
#include "core/ObjectManager.h"

C_Character::C_Character(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : Component(owner, poolIndex, std::move(config), std::move(prototype))
{
    if (GameObject* o = Owner()) o->tag = PLAYER_SHIP_OBJECT;
}

void C_Character::Load() {}

void C_Character::Initialize() {}

void C_Character::PostInitialize() {}

void C_Character::Update(float dt)
{
    const Application* app = Application::Instance();
    if (app && app->paused) return;
    UpdateFlight(dt);
}

Json::Value C_Character::Serialize(bool onlyChanged) { return Component::Serialize(onlyChanged); }

void C_Character::SetHUDVisible(bool visible) { (void)visible; }

void ResetPlayerThrusters()
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Character* ship = om ? om->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT) : nullptr) ship->ThrustersOn();
}
