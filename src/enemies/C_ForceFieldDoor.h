#pragma once
// C_ForceFieldDoor: component type 3, key "ForceFieldDoor"; a force field across a passage.
// The owner shows the field through the "Door" sprite animation of its C_MeshAlpha; the
// collider that blocks the passage sits on a hidden object of its own ("FDDoorComp.json"),
// made at Load and kept on the owner's transform every frame. While the current task is
// "CloseDoorTaskName" the field runs up to frame 9 with the collider off; while it is
// "OpenDoorTaskName" it runs back to frame 0 with the collider on. Both tests run every
// frame, close first; a task name that never comes leaves the door as it is. Frames advance
// by "DoorFrameStep" per second of scaled time; nothing moves while the game is paused.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_ForceFieldDoor : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ForceFieldDoor;

    void Load() override;
    void PostInitialize() override;
    void Update(float dt) override;

    int doorObject = -1;           // The collision object
    std::string OpenDoorTaskName;  // "OpenDoorTaskName"
    std::string CloseDoorTaskName; // "CloseDoorTaskName"
    float frame = 0.0f;            // Sprite frame of "Door", 0 to 9
    float DoorFrameStep = 20.0f;   // "DoorFrameStep": frames per second
    bool closing = false;
    bool opening = false;

private:
    void FollowOwner();
    void ShowFrame();
    void SetColliderDisabled(bool disabled);
};
