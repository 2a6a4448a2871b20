#include "core/C_Destroy.h"

#include "core/ObjectManager.h"

namespace
{
void DeactivateWithRoot(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    GameObject* o = om ? om->GetObject(object) : nullptr;
    if (!o) return;
    o->Deactivate();
    if (GameObject* root = om->GetObject(o->groupRoot)) root->Deactivate();
}
} // namespace

// Without burst slots the object goes at once; the burst itself arrives with the particles.
void C_Destroy::Play() { DeactivateWithRoot(owner); }

void C_Destroy::PlayAtInstance(int instance) { (void)instance; }
