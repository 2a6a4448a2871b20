/*
 * Runs a one-way sequence, a stage at a time: follow the owner, start the break, then wait for the
 * animation and deactivate the bubble. The flags broken and breakStarted carry the stage between
 * frames and are not reset here. Deactivating the bubble also ends the work, since Update returns
 * at once for an inactive one.
 */
#include "enemies/C_InvulnerableShield.h"

#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/MissionTaskView.h"
#include "enemies/SpawnAtOnce.h"
#include "graphics/C_Mesh.h"
#include "physics/C_Collider.h"

namespace
{
constexpr const char* SHIELD_PREFAB = "InvulnerableShield.json";
constexpr const char* SHIELD_NAME = "InvulnerableShield";
constexpr const char* BREAK_ANIMATION = "Activate";
constexpr float BREAK_SPEED = 2.0f; // The burst plays at twice the model's speed
} // namespace

void C_InvulnerableShield::Load()
{
    if (!config.isNull()) ReadVec3(config, "ShieldScale", ShieldScale);
    shieldObject = SpawnAtOnce(SHIELD_PREFAB, SHIELD_NAME);
}

void C_InvulnerableShield::Update(float dt)
{
    (void)dt;
    ObjectManager* objects = ObjectManager::Instance();
    GameObject* bubble = objects->GetObject(shieldObject);
    if (RunState::Paused() || !bubble || !bubble->active) return;
    if (!broken)
    {
        FollowOwner();
        const GameObject* self = Owner();
        // Once set, the task is not asked again, so the shield stays broken when the mission moves
        // on. The break starts in this same frame.
        if (KillTaskNames(owner, self ? self->groupRoot : -1)) broken = true;
    }
    if (!broken) return;
    if (!breakStarted)
    {
        StartBreak();
        // The mesh's finished flag is first read on the frame after the animation starts.
        return;
    }
    const C_Mesh* mesh = objects->GetComponentOf<C_Mesh>(shieldObject);
    // A bubble without a mesh has no animation to wait for and goes here.
    if (!mesh || mesh->animationFinished) bubble->active = false;
}

void C_InvulnerableShield::FollowOwner()
{
    ObjectManager* objects = ObjectManager::Instance();
    if (C_Collider* collider = objects->GetComponentOf<C_Collider>(shieldObject)) collider->UpdateShapes();
    C_Transform* shield = objects->GetComponentOf<C_Transform>(shieldObject);
    const C_Transform* self = objects->GetComponentOf<C_Transform>(owner);
    if (!shield || !self) return;
    shield->position = self->position;
    const C_Collider* body = objects->GetComponentOf<C_Collider>(owner);
    // Only the first shape counts. If it is not a sphere the radius is 0; a radius of 20 with the
    // default ShieldScale gives 120 per axis.
    const ShapeSphere* sphere = body && !body->shapes.empty() ? body->shapes[0].Sphere() : nullptr;
    const float r = sphere ? sphere->radius : 0.0f;
    shield->scale = ShieldScale + Vec3(r, r, r);
}

void C_InvulnerableShield::StartBreak()
{
    ObjectManager* objects = ObjectManager::Instance();
    if (C_Mesh* mesh = objects->GetComponentOf<C_Mesh>(shieldObject))
        mesh->PlayAnimation(BREAK_ANIMATION, BREAK_SPEED, false, false);
    if (C_Sound* sound = objects->GetComponentOf<C_Sound>(owner))
    {
        sound->playedOnce = false;
        sound->play = true;
    }
    breakStarted = true;
}
