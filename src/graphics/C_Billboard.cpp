#include "graphics/C_Billboard.h"

#include "core/ObjectManager.h"

void C_Billboard::Draw() {}

void C_Billboard::DrawInstance(int) {}

void C_Billboard::DrawDistortion() {}

void C_Billboard::DrawDistortionPass()
{
    if (ObjectManager* om = ObjectManager::Instance())
        om->ForEachActive<C_Billboard>([](C_Billboard& b) { b.DrawDistortion(); });
}
