/*
 * Throws an object forward for a set time with its collider off, then holds it in that state until
 * the space around it is free. Update moves through throw, wait and deployed in that order, driven
 * by one timer that starts at Initialize. Blocked decides when the wait ends, and deployed then
 * stops further work until the next Initialize.
 */
#include "enemies/C_Deployable.h"

#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr float CLEARANCE_RADIUS = 10.0f; // World units kept free around it
constexpr float GIVE_UP_SECONDS = 60.0f;  // Still blocked then: destroyed
constexpr float DEADLY_DAMAGE = 1.0e10f;  // More than any health
} // namespace

void C_Deployable::Load()
{
    if (!config.isNull()) ReadFiniteKey(*this, "deployDuration", deployDuration);
}

void C_Deployable::Initialize()
{
    if (C_Collider* collider = ObjectManager::Instance()->GetComponentOf<C_Collider>(owner)) collider->disabled = true;
    deployTimer = 0.0f;
    deployed = false;
}

void C_Deployable::PostInitialize()
{
    C_Transform* transform = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    if (!transform) return;
    transform->rotation = deployRotation;
    transform->useQuaternion = false;
    transform->UpdateMatrix();
}

void C_Deployable::Update(float dt)
{
    if (deployed) return;
    ObjectManager* om = ObjectManager::Instance();
    deployTimer += dt;
    // The timer is advanced before this test. With a duration of 1 and a dt of 0.25, three updates
    // push and the fourth goes on to the clearance test.
    if (deployDuration > deployTimer)
    {
        C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
        C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner);
        if (!transform || !body) return;
        transform->axisZ.Normalize();
        body->force += transform->axisZ * deployForce;
        return;
    }
    if (Blocked(dt))
    {
        // Measured from Initialize, so the throw is included: after a throw of 1 second, about 59
        // seconds are left for waiting.
        if (deployTimer >= GIVE_UP_SECONDS)
        {
            if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner)) vital->TakeDamage(DEADLY_DAMAGE, Vec3());
        }
        return;
    }
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(owner)) collider->disabled = false;
    deployed = true;
}

bool C_Deployable::Blocked(float dt) const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    // Without a transform nothing can be tested; the object counts as clear and its collider comes
    // on once the throw time is over.
    if (!transform) return false;
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner);
    const Vec3 step = body ? body->velocity * (dt * FrameTimer::TimeScale()) : Vec3();
    for (int i = 0; i < om->ObjectCount(); ++i)
    {
        const GameObject* o = om->GetObject(i);
        // The object itself has to be skipped, or its own body could keep it blocked.
        if (i == owner || !o->active || !o->HasComponent(CT_Collider) || !o->HasComponent(CT_RigidBody)) continue;
        if (SphereOverlapsObject(transform->position, CLEARANCE_RADIUS, step, i)) return true;
    }
    return false;
}
