#include "weapons/C_WeaponBase.h"

#include "core/JsonRead.h"

void C_WeaponBase::Load()
{
    if (config.isNull()) return;
    ReadFloat(config, "velocity", velocity);
    ReadFloat(config, "lifespan", lifespan);
}
