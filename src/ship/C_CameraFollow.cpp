// C_CameraFollow: the chase camera's frame step, its settings and the rumble it mirrors.
#include "ship/C_CameraFollow.h"

#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "physics/C_RigidBody.h"
#include "ship/ShipState.h"

namespace
{
constexpr const char* CHASE_CAMERA = "Character_Camera"; // The camera the units' deaths and hits shake

// The units' health reaches the chase camera's shake through the ship's health: the deaths
// near the ship and the ends of the hit pulses write it.
void LendShakeToShip(int camera)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* self = om ? om->GetObject(camera) : nullptr;
    C_UnitVital* ship =
        self && self->name == CHASE_CAMERA ? om->GetComponentOf<C_UnitVital>(om->PlayerShip()) : nullptr;
    if (!ship) return;
    ship->onShake = [camera](float shake) {
        if (C_CameraFollow* follow = ObjectManager::Instance()->GetComponentOf<C_CameraFollow>(camera))
            follow->shake = shake;
    };
}

// Gameplay rates are per 1/60 s step.
// The shake loses this share of itself per 1/60 s step (6 per second).
constexpr float SHAKE_DECAY_PER_STEP = 0.1f;
// Motor speed per unit of shake; a shake above about 3.28 runs the motors at full speed.
constexpr float MOTOR_SPEED_PER_SHAKE = 20000.0f;
// Both timers start here at a level start, past the mode length: the camera chases at once.
constexpr float TIMER_START = 6.0f;
// Seconds the locked and blending modes take to reach their end point.
constexpr float MODE_DURATION = 5.0f;
// The timers stop counting once they reach this (seconds).
constexpr float TIMER_CEILING = 6.0f;
// Close point behind the followed object while obstructed: up and back along its own axes.
constexpr float CLOSE_POINT_DISTANCE = 70.0f;
// Field of view at rest, its widening per squared speed (units per 1/60 s) and its ceiling,
// in degrees.
constexpr float FOV_AT_REST = 60.0f;
constexpr float SPEED_SQUARED_PER_DEGREE = 4000.0f;
constexpr float FOV_CEILING = 120.0f;

// Not-a-number gives 0.
float Clamp01(float value)
{
    if (value >= 1.0f) return 1.0f;
    return value > 0.0f ? value : 0.0f;
}

// The share of the way one chase step goes: the frame's 1/60 s steps over the divisor,
// clamped to [0, 1] so that a long frame lands on the goal instead of overshooting it.
// A divisor of 0 jumps; one below 0 (or no time at all) holds still.
float ChaseFraction(float steps, float divisor) { return Clamp01(steps / divisor); }

// Whole motor speed for a positive shake, clamped before the conversion so that no shake
// wraps round to a weak rumble.
int MotorSpeed(float shake)
{
    const float speed = shake * MOTOR_SPEED_PER_SHAKE;
    if (!(speed < static_cast<float>(InputManager::MOTOR_SPEED_MAX))) return InputManager::MOTOR_SPEED_MAX;
    return static_cast<int>(speed);
}

// A random offset in [-shake, shake].
float ShakeOffset(float shake) { return GameRand01() * (2.0f * shake) - shake; }

// Every field Serialize writes, under its key.
Json::Value FieldsJson(const C_CameraFollow& c)
{
    Json::Value out(Json::objectValue);
    out["target"] = c.target;
    out["positionOffset1"] = Vec3ToJson(c.positionOffset1);
    out["positionOffset2"] = Vec3ToJson(c.positionOffset2);
    out["lookatOffset1"] = Vec3ToJson(c.lookatOffset1);
    out["lookatOffset2"] = Vec3ToJson(c.lookatOffset2);
    out["easeRotation"] = static_cast<double>(c.easeRotation);
    out["easeFactor"] = static_cast<double>(c.easeFactor);
    out["easePos"] = static_cast<double>(c.easePos);
    out["easeMultiplier"] = static_cast<double>(c.easeMultiplier);
    out["changeTime"] = static_cast<double>(c.changeTime);
    out["targetid"] = c.targetid;
    out["id"] = c.id;
    return out;
}
} // namespace

void C_CameraFollow::ReadConfig()
{
    if (config.isNull()) return;
    ReadString(config, "target", target);
    ReadVec3(config, "positionOffset1", positionOffset1);
    ReadVec3(config, "positionOffset2", positionOffset2);
    ReadVec3(config, "lookatOffset1", lookatOffset1);
    ReadVec3(config, "lookatOffset2", lookatOffset2);
    ReadFloat(config, "easeRotation", easeRotation);
    ReadFloat(config, "easeFactor", easeFactor);
    ReadFloat(config, "easePos", easePos);
    ReadFloat(config, "easeMultiplier", easeMultiplier);
}

void C_CameraFollow::Load()
{
    ReadConfig();
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    if (targetid == -1 && !target.empty())
    {
        targetid = om->FindObjectIndex(target);
        if (targetid == -1) Console::Warning("CameraFollow : object \"" + target + "\" not found");
    }
    if (const C_Transform* own = om->GetComponentOf<C_Transform>(owner)) anchorPosition = own->position;
}

void C_CameraFollow::Initialize()
{
    currentPositionOffset = positionOffset1;
    currentLookatOffset = lookatOffset1;
    blendTime = TIMER_START;
    lockTime = TIMER_START;
    LendShakeToShip(owner);
}

Json::Value C_CameraFollow::Serialize(bool onlyChanged)
{
    Json::Value out = FieldsJson(*this);
    if (!onlyChanged) return out;
    // The prototype read the way Load reads a configuration: its missing keys hold the defaults.
    C_CameraFollow base(-1, -1, prototype, Json::Value());
    base.ReadConfig();
    DropUnchanged(out, FieldsJson(base));
    return out;
}

void C_CameraFollow::UpdateMultiplier(float scaledDt)
{
    if (changeTime <= 0.0f) easeMultiplier = 1.0f;
    else changeTime -= scaledDt;
}

void C_CameraFollow::UpdateShake(float dt)
{
    InputManager* input = InputManager::Instance();
    if (shake > 0.0f)
    {
        // The motors follow the shake as it was before this frame's decay.
        const int speed = MotorSpeed(shake);
        if (input) input->SetMotorSpeeds(speed, speed);
        shake *= Clamp01(1.0f - SHAKE_DECAY_PER_STEP * TICKS_PER_SECOND * dt);
        return;
    }
    // Also a negative or not-a-number shake written by someone else ends here.
    if (input) input->SetMotorSpeeds(0, 0);
    shake = 0.0f;
}

void C_CameraFollow::MoveCamera(Vec3& position, const Vec3& desired, const Vec3& closePoint, float scaledDt,
                                float positionFraction)
{
    if (obstructed)
    {
        // The start is the camera's own position every frame, so it closes in faster and faster
        // and sits on the close point once lockTime reaches the mode's length.
        if (lockTime < TIMER_CEILING) lockTime += scaledDt;
        position = EaseVec3(EaseType::Linear, position, closePoint, lockTime, MODE_DURATION);
        return;
    }
    lockTime = 0.0f;
    if (blendTime < TIMER_CEILING) blendTime += scaledDt;
    if (blendTime >= MODE_DURATION)
    {
        position += (desired - position) * positionFraction;
        return;
    }
    // The blend point takes the step the camera would take; the camera eases from the close
    // point over to it.
    blendPoint += (desired - position) * positionFraction;
    position = EaseVec3(EaseType::Linear, closePoint, blendPoint, blendTime, MODE_DURATION);
}

void C_CameraFollow::TurnCamera(C_Camera& camera, const Vec3& look, const Vec3& up, float fovGoal,
                                float positionFraction, float rotationFraction) const
{
    camera.lookat += (look - camera.lookat) * rotationFraction;
    camera.up += (up - camera.up) * rotationFraction;
    if (!fovLocked) camera.fov += (fovGoal - camera.fov) * positionFraction;
    if (camera.fov > FOV_CEILING) camera.fov = FOV_CEILING;
    camera.UpdateProjection();
}

void C_CameraFollow::Update(float dt)
{
    if (ShipGamePaused()) return;
    const float scaledDt = FrameTimer::TimeScale() * dt;
    const float steps = TICKS_PER_SECOND * dt;
    UpdateMultiplier(scaledDt);
    UpdateShake(dt);
    // Three draws every frame, x then y then z, also without a shake.
    Vec3 jitter;
    jitter.x = ShakeOffset(shake);
    jitter.y = ShakeOffset(shake);
    jitter.z = ShakeOffset(shake);

    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* followed = om ? om->GetComponentOf<C_Transform>(targetid) : nullptr;
    C_Transform* own = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    C_Camera* camera = om ? om->GetComponentOf<C_Camera>(owner) : nullptr;
    if (!followed || !own || !camera) return;
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(targetid);
    const float speedSquared = body ? Dot(body->velocity, body->velocity) : 0.0f;

    const float positionFraction = ChaseFraction(steps, easePos * easeMultiplier);
    const float rotationFraction = ChaseFraction(steps, easeRotation * easeMultiplier);
    const Vec3 desired = followed->model.TransformPoint(currentPositionOffset + jitter);
    // The look direction is taken from where the camera stood before this frame's move.
    Vec3 look = followed->model.TransformPoint(currentLookatOffset) - own->position;
    look.Normalize();
    const Vec3 up = EulerToMatrix(followed->rotation).TransformDirection(Vec3(0.0f, 1.0f, 0.0f));
    const float fovGoal = FOV_AT_REST + speedSquared / SPEED_SQUARED_PER_DEGREE;
    const Vec3 closePoint =
        followed->position + followed->axisY * CLOSE_POINT_DISTANCE - followed->axisZ * CLOSE_POINT_DISTANCE;
    if (obstructionChanged)
    {
        blendTime = 0.0f;
        if (!obstructed) blendPoint = closePoint;
    }
    MoveCamera(own->position, desired, closePoint, scaledDt, positionFraction);
    anchorPosition += (desired - anchorPosition) * positionFraction;
    TurnCamera(*camera, look, up, fovGoal, positionFraction, rotationFraction);
    obstructionChanged = false;
}
