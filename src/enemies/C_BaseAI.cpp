/*
 * Reads the two push settings, then applies and times the push after a release.
 */
#include "enemies/C_BaseAI.h"

#include "combat/WeaponKeys.h"
#include "core/ObjectManager.h"
#include "physics/C_RigidBody.h"

void C_BaseAI::Load()
{
    if (config.isNull()) return;
    ReadFiniteKey(*this, "spawningSpeed", spawningSpeed);
    ReadFiniteKey(*this, "spawningDuration", spawningDuration);
}

void C_BaseAI::Update(float dt)
{
    if (!spawning) return;
    // With duration 1 and dt 0.25 the push runs four times, and the fifth update clears spawning.
    if (!(spawnTimer < spawningDuration))
    {
        spawning = false;
        return;
    }
    if (C_RigidBody* body = ObjectManager::Instance()->GetComponentOf<C_RigidBody>(owner))
        body->AddForceForward(spawningSpeed);
    spawnTimer += dt;
}
