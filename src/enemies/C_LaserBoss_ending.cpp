/*
 * Plays the boss's ending, from the core's death to the ship touching the black hole. OnDeath
 * starts it once; UpdateEnding then needs a call per update, with frameTime set beforehand. The
 * stages are nested and gated by timers: UpdateEnding calls ShowBlackHole after the delay, which
 * calls PullShip once the core has shrunk long enough. The timers only grow, so a stage that has
 * opened keeps running beside the earlier ones.
 */
#include "enemies/C_LaserBoss.h"

#include <algorithm>
#include <string>

#include "audio/AudioActions.h"
#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "enemies/C_LaserBoss_local.h"
#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"

using laserboss::ComponentOf;
using laserboss::Objects;
using laserboss::SetFirstActive;

namespace
{
constexpr float ENDING_SHAKE_RATE = 10.0f; // Shake gained per second during the ending
constexpr float ENDING_SHAKE_MAX = 10.0f;
constexpr float TURN_RATE = 4.0f; // Share of the turn to the core per second, clamped to 1
constexpr const char* ENGINE_SOUNDS[] = {"CharacterEngineLoop", "IdleEngine"};
constexpr const char* HUD_MODELS[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};

// Start and end of an eased run: the comparisons come first, so a duration of 0 or less never divides.
float CubicShare(float timer, float duration)
{
    if (timer <= 0.0f) return 0.0f;
    // Half way, at 1 of 2 seconds, the share is 0.5 cubed, 0.125: a slow start and a fast finish.
    if (timer >= duration) return 1.0f;
    const float t = timer / duration;
    return t * t * t;
}
} // namespace

// A later hit on the dead core runs its death again; the ending has already started then.
void C_LaserBoss::OnDeath()
{
    if (ending) return;
    ending = true;
    if (GameObject* hole = Objects()->GetObject(blackHoleObject)) hole->active = true;
    // PullShip still reads this collider's first sphere, so the collider is switched off but must
    // stay on the ship.
    if (C_Collider* collider = Objects()->FindComponentOf<C_Collider>(PLAYER_SHIP_OBJECT)) collider->disabled = true;
    ChangeToBossEndMusic();
    if (InputManager* input = InputManager::Instance())
    {
        input->inputLocked = true;
        input->Reset();
    }
    // Death can come in the middle of a charge-up, which would otherwise leave its feedback
    // particles on screen.
    SetFirstActive(feedbackEmitters, false);
}

void C_LaserBoss::UpdateEnding()
{
    const C_Transform* core = ComponentOf<C_Transform>(owner);
    const float scaled = frameTime * FrameTimer::TimeScale();
    C_Transform* hole = ComponentOf<C_Transform>(blackHoleObject);
    if (hole && core) hole->position = core->position;
    SetShake(cameraShake);
    // Raised after use, on scaled time: from 0 the shake reaches its cap after one scaled second,
    // just as the HUD fades out in one.
    cameraShake = std::min(cameraShake + ENDING_SHAKE_RATE * scaled, ENDING_SHAKE_MAX);
    // Found by name only: a load started here would run a loader in the middle of the level.
    if (Renderer* renderer = Renderer::Instance())
    {
        for (const char* name : HUD_MODELS)
        {
            if (Scene* model = renderer->FindModel(name)) model->SetTriangleFraction(hudDissolve);
        }
    }
    hudDissolve = std::max(hudDissolve - scaled, 0.0f);
    // Tested before the timer is advanced, so a delay of 0 opens the next stage on the first call.
    if (delayTimer >= DelayDuration) ShowBlackHole();
    delayTimer += scaled;
}

void C_LaserBoss::ShowBlackHole()
{
    C_Transform* core = ComponentOf<C_Transform>(owner);
    if (!core) return;
    const float scaled = frameTime * FrameTimer::TimeScale();
    if (!blackEmitters.empty())
    {
        for (int object : blackEmitters[0])
        {
            if (C_Transform* at = ComponentOf<C_Transform>(object)) at->position = core->position;
            if (GameObject* emitter = Objects()->GetObject(object)) emitter->active = true;
        }
    }
    TurnPlayerToBoss();
    // With a final scale of 100 and a duration of 2, the hole is at 12.5 after one scaled second,
    // while the core still has 0.875 of its start scale.
    const float holeScale = MaxBlackholeSize * CubicShare(blackHoleTimer, BHShrinkDuration);
    if (C_Transform* hole = ComponentOf<C_Transform>(blackHoleObject))
        hole->scale = Vec3(holeScale, holeScale, holeScale);
    const float coreScale = startScale * (1.0f - CubicShare(shrinkTimer, BossShrinkDuration));
    core->scale = Vec3(coreScale, coreScale, coreScale);
    blackHoleTimer += scaled;
    shrinkTimer += scaled;
    // The share is exactly 1 at the end of the shrinking, so the scale does reach 0. The meshes of
    // the whole group are then hidden, or just the core's own when it has no group root.
    if (core->scale.x <= 0.0f)
    {
        const GameObject* self = Owner();
        const GameObject* root = self ? Objects()->GetObject(self->groupRoot) : nullptr;
        for (int member : root ? root->members : std::vector<int>{owner})
        {
            if (C_Mesh* mesh = ComponentOf<C_Mesh>(member)) mesh->hidden = true;
        }
    }
    if (shrinkTimer >= SuckDelayDuration) PullShip();
}

void C_LaserBoss::PullShip()
{
    // Repeated on every call, so an engine sound that something else restarts is stopped again.
    for (const char* name : ENGINE_SOUNDS)
    {
        if (C_Sound* sound = Named<C_Sound>(name)) sound->Stop();
    }
    suckMagnitude = SuckMaxMag * CubicShare(suckTimer, SuckDuration);
    const C_Transform* core = ComponentOf<C_Transform>(owner);
    const C_Transform* ship = Named<C_Transform>(PLAYER_SHIP_OBJECT);
    C_RigidBody* body = Objects()->FindComponentOf<C_RigidBody>(PLAYER_SHIP_OBJECT);
    // Without a core or ship transform the pull timer stands still too.
    if (!core || !ship) return;
    if (body) body->force += (core->position - ship->position).Normalize() * suckMagnitude;
    suckTimer += frameTime * FrameTimer::TimeScale();
    const C_Collider* collider = Objects()->FindComponentOf<C_Collider>(PLAYER_SHIP_OBJECT);
    const C_Transform* hole = ComponentOf<C_Transform>(blackHoleObject);
    const ShapeSphere* sphere = collider && !collider->shapes.empty() ? collider->shapes[0].Sphere() : nullptr;
    if (!sphere || !hole) return;
    const Vec3 c = sphere->Centre();
    const Vec3 b = hole->position;
    const Vec3 v = body ? body->velocity : Vec3();
    const float reach = sphere->radius + hole->scale.x;
    // The second test moves the ship by its whole velocity, so a fast ship can't jump over the
    // hole between updates. With a reach of 60, a ship 70 away closing at 15 counts, since 55 is
    // within reach.
    if (Length(c - b) <= reach || Length(c - (b - v)) <= reach) blackHoleReached = true;
}

void C_LaserBoss::TurnPlayerToBoss()
{
    const C_Transform* core = ComponentOf<C_Transform>(owner);
    C_Transform* ship = Named<C_Transform>(PLAYER_SHIP_OBJECT);
    if (!core || !ship) return;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const Quat target = QuatLookRotation(core->position - ship->position, up);
    const Quat current = QuatLookRotation(ship->axisZ, up);
    // Runs on raw time and takes a share of the remaining turn, so the turn slows as it nears the
    // core. A frame of 0.05 s covers 0.2 of it; 0.25 s or more completes it.
    ship->quaternion = QuatSlerp(current, target, std::clamp(TURN_RATE * frameTime, 0.0f, 1.0f));
    ship->useQuaternion = true;
}
