#include "enemies/C_ExplodingAsteroids.h"

#include <algorithm>

#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"

void C_ExplodingAsteroids::Load()
{
    if (config.isNull()) return;
    ReadFloat(config, "ChargeStep", chargeStep);
    ReadFloat(config, "MaxCharge", maxCharge);
}

void C_ExplodingAsteroids::Update(float dt)
{
    (void)dt; // The decay is per frame, not per second
    C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner);
    if (mesh && !charged) mesh->emissive.x = std::max(mesh->emissive.x - chargeStep, 0.0f);
    charged = false;
}
