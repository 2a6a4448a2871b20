/*
 * Drains the charge held in the mesh's emissive red, so the glow and the charge are one value. The
 * update tests the flag before clearing it, so a raised flag holds off one drain.
 */
#include "enemies/C_ExplodingAsteroids.h"

#include <algorithm>

#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"

namespace
{
constexpr float BURST_PER_SCALE = 10.0f; // Burst size per unit of the asteroid's largest scale axis
} // namespace

void C_ExplodingAsteroids::Load()
{
    if (config.isNull()) return;
    ReadFloat(config, "ChargeStep", ChargeStep);
    ReadFloat(config, "MaxCharge", MaxCharge);
}

void C_ExplodingAsteroids::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Destroy* burst = om->GetComponentOf<C_Destroy>(owner);
    const C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    if (!burst || !transform) return;
    const Vec3& scale = transform->scale;
    // A scale of (2, 5, 3) gives a factor of 50.
    burst->ScaleParticles(BURST_PER_SCALE * std::max({scale.x, scale.y, scale.z}));
}

void C_ExplodingAsteroids::Update(float dt)
{
    (void)dt; // The decay is per frame, not per second
    C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner);
    // With a step of 3, a red of 7 falls to 4, 1 and then 0.
    if (mesh && mesh->emissive.x > 0.0f && !charging) mesh->emissive.x = std::max(mesh->emissive.x - ChargeStep, 0.0f);
    charging = false;
}
