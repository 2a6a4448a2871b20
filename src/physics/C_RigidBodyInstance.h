#pragma once
// C_RigidBodyInstance: component type 52, key "RigidBodyInstance" in data files. One body per
// instance of the object's C_TransformInstance: bodies[i] moves instance i.
//
// Initialize sizes bodies to the transform instances' count (a previous list is replaced),
// all at rest with the "mass" setting (positive and finite, else 1 with a "PHYSICS:" line).
// Integrate moves the instances that are active and not pending, like C_RigidBody with a
// fixed drag of 0.05; it does nothing while paused. Only the first min(count, bodies,
// instances) are moved, so a count or instance list changed by other code after Initialize
// never reaches past either list. ClearForces clears every body, paused or not, live or not.
// Units and the long-frame rule are those of C_RigidBody. Nothing is serialised.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct InstanceBody
{
    Vec3 velocity;          // Displacement per 1/60 s step
    Vec3 acceleration;      // Velocity change per step of the last frame
    Vec3 force;             // Sum of this frame's forces
    float mass = 1.0f;      // Divides force and opposingForce (and instance collider pushes)
    Vec3 opposingForce;     // Subtracted force: weapon pulls and pushes
    float timeScale = 1.0f; // Multiplies this frame's position change only
};

class C_RigidBodyInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_RigidBodyInstance;

    void Initialize() override;
    void Update(float dt) override { Integrate(dt); }
    void LateUpdate(float dt) override
    {
        (void)dt;
        ClearForces();
    }
    Json::Value Serialize(bool onlyChanged) override
    {
        (void)onlyChanged;
        return Json::Value();
    }

    // One frame of motion for every live instance (see the banner).
    void Integrate(float dt);
    // force and opposingForce = 0, timeScale = 1 on every body.
    void ClearForces();

    int count = 50;                   // Bodies in use: the instance count from Initialize
    std::vector<InstanceBody> bodies; // bodies[i] belongs to instance i
};
