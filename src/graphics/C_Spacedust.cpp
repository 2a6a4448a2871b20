#include "graphics/C_Spacedust.h"

#include "core/ObjectManager.h"

void C_Spacedust::Draw() {}

void C_Spacedust::DrawPass()
{
    if (ObjectManager* om = ObjectManager::Instance()) om->ForEachActive<C_Spacedust>([](C_Spacedust& c) { c.Draw(); });
}
