/*
 * Turns the current task's name into a sprite animation and a collider switch. Load makes the
 * collision object, PostInitialize hides its mesh, and Update moves that object onto the owner,
 * latches a direction and steps one shared frame counter. A latch is cleared only at its end
 * frame, not when the task changes.
 */
#include "enemies/C_ForceFieldDoor.h"

#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/MissionTaskView.h"
#include "enemies/SpawnAtOnce.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "physics/C_Collider.h"

namespace
{
constexpr float LAST_FRAME = 9.0f; // The field's sprite animation has frames 0 to 9
constexpr const char* DOOR_ANIMATION = "Door";
constexpr const char* DOOR_PREFAB = "FDDoorComp.json";
constexpr const char* DOOR_NAME = "FDDoorComp";
} // namespace

void C_ForceFieldDoor::Load()
{
    if (!config.isNull())
    {
        ReadString(config, "OpenDoorTaskName", OpenDoorTaskName);
        ReadString(config, "CloseDoorTaskName", CloseDoorTaskName);
        ReadFloat(config, "DoorFrameStep", DoorFrameStep);
    }
    doorObject = SpawnAtOnce(DOOR_PREFAB, DOOR_NAME);
}

void C_ForceFieldDoor::PostInitialize()
{
    ObjectManager* objects = ObjectManager::Instance();
    if (C_Mesh* mesh = objects->GetComponentOf<C_Mesh>(doorObject)) mesh->hidden = true;
    if (C_MeshAlpha* field = objects->GetComponentOf<C_MeshAlpha>(owner)) field->SetSpriteFrame(DOOR_ANIMATION, 0.0f);
}

void C_ForceFieldDoor::Update(float dt)
{
    if (RunState::Paused()) return;
    FollowOwner();
    const std::string task = CurrentTaskName();
    // While the task lasts, the latch is set again after the run has ended; the clamp below then
    // holds the frame at its end.
    if (task == CloseDoorTaskName) closing = true;
    if (task == OpenDoorTaskName) opening = true;
    // At the default 20 frames per second and a time scale of 1, the full run of 9 frames takes
    // 0.45 seconds.
    const float step = DoorFrameStep * dt * FrameTimer::TimeScale();
    if (closing)
    {
        // The collider switches as the run starts, not when the animation reaches its end.
        SetColliderDisabled(true);
        frame += step;
        if (frame >= LAST_FRAME)
        {
            // A long step can overshoot, say from 8.9 to 9.2, so the frame is brought back to the
            // last one.
            frame = LAST_FRAME;
            closing = false;
        }
        ShowFrame();
    }
    if (opening)
    {
        SetColliderDisabled(false);
        frame -= step;
        if (frame <= 0.0f)
        {
            frame = 0.0f;
            opening = false;
        }
        ShowFrame();
    }
}

void C_ForceFieldDoor::FollowOwner()
{
    ObjectManager* objects = ObjectManager::Instance();
    const C_Transform* from = objects->GetComponentOf<C_Transform>(owner);
    C_Transform* to = objects->GetComponentOf<C_Transform>(doorObject);
    if (!from || !to) return;
    to->position = from->position;
    to->scale = from->scale;
    to->rotation = from->rotation;
    // The shapes are updated last, once the transform holds this frame's values.
    if (C_Collider* collider = objects->GetComponentOf<C_Collider>(doorObject)) collider->UpdateShapes();
}

void C_ForceFieldDoor::ShowFrame()
{
    if (C_MeshAlpha* field = ObjectManager::Instance()->GetComponentOf<C_MeshAlpha>(owner))
        field->SetSpriteFrame(DOOR_ANIMATION, frame);
}

void C_ForceFieldDoor::SetColliderDisabled(bool disabled)
{
    if (C_Collider* collider = ObjectManager::Instance()->GetComponentOf<C_Collider>(doorObject))
        collider->disabled = disabled;
}
