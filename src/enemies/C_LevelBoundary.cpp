#include "enemies/C_LevelBoundary.h"

#include "physics/PhysicsSetting.h"

void C_LevelBoundary::Load()
{
    if (!config.isNull()) ReadPhysicsSetting(config, "OuterRadius", outerRadius, false, owner, "LevelBoundary");
}
