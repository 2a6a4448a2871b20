#include "graphics/C_Trail.h"

#include "core/ObjectManager.h"

void C_Trail::Draw() {}

void C_Trail::DrawPass()
{
    if (ObjectManager* om = ObjectManager::Instance()) om->ForEachActive<C_Trail>([](C_Trail& c) { c.Draw(); });
}
