#include "ship/C_Character.h"

#include "core/ObjectManager.h"
#include "graphics/C_Particle.h"

void C_Character::SetHUDVisible(bool visible)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (const int index : hudObjects)
    {
        if (GameObject* o = om->GetObject(index)) o->active = visible;
    }
}

void ResetPlayerThrusters()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Character* ship = om ? om->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT) : nullptr;
    if (!ship) return;
    for (const int index : ship->thrusterEmitters)
    {
        if (C_Particle* emitter = om->GetComponentOf<C_Particle>(index))
        {
            emitter->Initialize();
            emitter->bSpawning = true;
        }
    }
}
