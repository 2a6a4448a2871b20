#pragma once
// C_InvulnerableShield: component type 2, key "InvulnerableShield"; a bubble that keeps its
// owner out of the player's weapons until the mission's current task is a kill task whose
// list names the owner or its group root. The bubble ("InvulnerableShield.json", made at
// Load) follows the owner and is "ShieldScale" plus the radius of the owner's collider
// sphere per axis. Then it breaks: the bubble plays "Activate", the owner's own sound
// starts, and once the animation ends the bubble goes. The weapons read broken only.
// Nothing happens while the game is paused or once the bubble is gone.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_InvulnerableShield : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_InvulnerableShield;

    void Load() override;
    void Update(float dt) override;

    bool broken = false;                      // Weapons pass over the owner until this is set
    int shieldObject = -1;                    // The bubble
    Vec3 ShieldScale{100.0f, 100.0f, 100.0f}; // "ShieldScale": added to the owner's sphere radius
    bool breakStarted = false;                // The bubble's animation and the sound have started

private:
    void FollowOwner();
    void StartBreak();
};
