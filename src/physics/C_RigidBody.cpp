/*
 * Moves an object by turning the forces gathered during a frame into velocity and position, and
 * loads and saves its drag and mass. Callers add to force and opposingForce, Integrate passes them
 * through StepBody and writes the result to the transform, and ClearForces then empties them for
 * the next frame. Integrating after clearing would lose the frame's forces.
 */
#include "physics/C_RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody_local.h"
#include "physics/PhysicsSetting.h"

namespace
{
// Serialize leaves out a setting this close to the prototype's.
constexpr float SERIALIZE_TOLERANCE = 1e-4f;
// Both settings default to 1; a prototype without a setting holds the default.
constexpr float SETTING_DEFAULT = 1.0f;

// The owner's transform axis, or zero on an object without a transform.
Vec3 TransformAxis(int owner, Vec3 C_Transform::*axis)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    // A zero axis turns the force helpers into additions of nothing, so they need no check of
    // their own.
    return transform ? transform->*axis : Vec3();
}

// The setting's value in the prototype, the default when the prototype has none.
float PrototypeValue(const Json::Value& prototype, const char* key)
{
    const Json::Value& value = JsonMember(prototype, key);
    return value.isNumeric() ? value.asFloat() : SETTING_DEFAULT;
}
} // namespace

// Works on values alone and touches no component. Mass is a divisor and must not be 0. For one
// tick with velocity 10, force 4, mass 2 and drag 0.1, push is 2 and the new velocity 10 * 0.9 + 2
// = 11; a timeScale of 0.5 then moves the object by 5.5.
BodyStep StepBody(Vec3 velocity, const Vec3& force, const Vec3& opposingForce, float mass, float drag, float timeScale,
                  float dt)
{
    const float steps = TICKS_PER_SECOND * dt;
    const Vec3 push = force / mass - opposingForce / mass;
    // Drag can take at most the whole velocity.
    const float velocityKept = 1.0f - std::clamp(drag * steps, 0.0f, 1.0f);
    BodyStep step;
    // Uses the unclamped drag and is not scaled by dt: velocity 10 with drag 2 and no force
    // reports -20, although the velocity itself only drops to 0.
    step.acceleration = push - velocity * drag;
    step.velocity = velocity * velocityKept + push * steps;
    step.displacement = step.velocity * (steps * timeScale);
    return step;
}

void C_RigidBody::Initialize()
{
    if (!config.isNull())
    {
        // The flag lets drag be zero; mass passes false because StepBody divides by it.
        ReadPhysicsSetting(config, "drag_coefficient", drag, true, owner, "RigidBody");
        ReadPhysicsSetting(config, "mass", mass, false, owner, "RigidBody");
    }
    velocity = Vec3();
    acceleration = Vec3();
    force = Vec3();
    opposingForce = Vec3();
    timeScale = 1.0f;
}

void C_RigidBody::Integrate(float dt)
{
    if (RunState::Paused()) return;
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!transform) return;
    // The collision manager compares the two to tell whether the object moved.
    transform->previousPosition = transform->position;
    const BodyStep step = StepBody(velocity, force, opposingForce, mass, drag, timeScale, dt);
    acceleration = step.acceleration;
    velocity = step.velocity;
    transform->position += step.displacement;
}

void C_RigidBody::ClearForces()
{
    if (RunState::Paused()) return;
    force = Vec3();
    opposingForce = Vec3();
    timeScale = 1.0f;
}

Json::Value C_RigidBody::Serialize(bool onlyChanged)
{
    Json::Value out(Json::objectValue);
    // A mass of 1.00005 against a prototype without one differs from the default by 0.00005 and is
    // left out, while 1.5 is written. If both settings are left out, the result is an empty object
    // rather than null.
    const auto write = [&](const char* key, float value) {
        if (onlyChanged && std::fabs(value - PrototypeValue(prototype, key)) <= SERIALIZE_TOLERANCE) return;
        out[key] = static_cast<double>(value);
    };
    write("drag_coefficient", drag);
    write("mass", mass);
    return out;
}

// The helpers accumulate, so equal left and right amounts cancel, and a negative amount acts like
// the opposite helper. The axis is read at the call; turning the object afterwards does not
// redirect force already added.
void C_RigidBody::AddForceForward(float amount) { force += TransformAxis(owner, &C_Transform::axisZ) * amount; }
void C_RigidBody::AddForceBackward(float amount) { force -= TransformAxis(owner, &C_Transform::axisZ) * amount; }
void C_RigidBody::AddForceLeft(float amount) { force += TransformAxis(owner, &C_Transform::axisX) * amount; }
void C_RigidBody::AddForceRight(float amount) { force -= TransformAxis(owner, &C_Transform::axisX) * amount; }
void C_RigidBody::AddForceUp(float amount) { force += TransformAxis(owner, &C_Transform::axisY) * amount; }
void C_RigidBody::AddForceDown(float amount) { force -= TransformAxis(owner, &C_Transform::axisY) * amount; }

void C_RigidBody::AddYaw(float degrees)
{
    ObjectManager* om = ObjectManager::Instance();
    C_Collider* collider = om ? om->GetComponentOf<C_Collider>(owner) : nullptr;
    // Only the turn is passed on here; velocity and gathered forces are not rotated with it.
    if (collider) collider->AddYaw(degrees);
}
