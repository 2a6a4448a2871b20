#include "graphics/C_TransformInstance.h"

#include "core/C_Destroy.h"
#include "core/ObjectManager.h"

void C_TransformInstance::DeactivateInstance(int instance)
{
    if (instance < 0 || instance >= static_cast<int>(instances.size())) return;
    ObjectManager* om = ObjectManager::Instance();
    if (C_Destroy* burst = om ? om->GetComponentOf<C_Destroy>(owner) : nullptr)
    {
        burst->PlayAtInstance(instance);
        return;
    }
    instances[instance].active = false;
}
