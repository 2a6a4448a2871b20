/*
 * Moves each instance of an object with a body of its own, paired by index. Initialize builds the
 * body list, Integrate turns the forces held in each body into velocity and a new position, and
 * ClearForces empties them afterwards. Update runs the first of these two per-frame steps and
 * LateUpdate the second, so a force must be added before Update to count in that frame.
 */
#include "physics/C_RigidBodyInstance.h"

#include <algorithm>

#include "core/C_TransformInstance.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "physics/C_RigidBody_local.h"
#include "physics/PhysicsSetting.h"

namespace
{
// Share of an instance's velocity lost per 1/60 s step; swarms and shots all coast alike.
constexpr float INSTANCE_DRAG = 0.05f;

C_TransformInstance* InstancesOf(int owner)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
}
} // namespace

void C_RigidBodyInstance::Initialize()
{
    const C_TransformInstance* instances = InstancesOf(owner);
    count = instances ? static_cast<int>(instances->instances.size()) : 0;
    float mass = InstanceBody().mass;
    if (!config.isNull()) ReadPhysicsSetting(config, "mass", mass, false, owner, "RigidBodyInstance");
    InstanceBody body;
    body.mass = mass;
    bodies.assign(static_cast<size_t>(count), body);
}

void C_RigidBodyInstance::Integrate(float dt)
{
    // The count test must come before the cast below: a negative count turned into size_t would be
    // huge and no longer limit the loop.
    if (RunState::Paused() || count <= 0) return;
    C_TransformInstance* transforms = InstancesOf(owner);
    if (!transforms) return;
    std::vector<InstanceTransform>& instances = transforms->instances;
    const size_t live = std::min({static_cast<size_t>(count), bodies.size(), instances.size()});
    for (size_t i = 0; i < live; ++i)
    {
        InstanceTransform& instance = instances[i];
        if (!instance.active || instance.pending) continue;
        InstanceBody& body = bodies[i];
        // Saved before the move, because CollisionManager compares both positions to tell whether
        // the instance has to be filed anew.
        instance.previousPosition = instance.position;
        const BodyStep step =
            StepBody(body.velocity, body.force, body.opposingForce, body.mass, INSTANCE_DRAG, body.timeScale, dt);
        body.acceleration = step.acceleration;
        body.velocity = step.velocity;
        instance.position += step.displacement;
    }
}

void C_RigidBodyInstance::ClearForces()
{
    for (InstanceBody& body : bodies)
    {
        body.force = Vec3();
        body.opposingForce = Vec3();
        body.timeScale = 1.0f;
    }
}
