#pragma once
// C_EnvironmentBomb: component type 1, key "EnvironmentBomb" in data files. A proximity mine.
// When the ship's centre comes within "DetectRadius" (and its collider's sphere, now or one
// velocity step back, within that radius of the bomb) the bomb arms: its mesh plays
// "Activate" at half speed, its burst turns orange and doubles, and its own sound (the beep)
// starts, fed the seconds since arming through the parameter "BeepTimer" on real time, the
// time scale left out. When the animation ends the bomb blows wherever the ship is by then:
// a contact on the ship, "Explosion" on its sound, "Damage" to the ship's health, and its own
// destruction burst. There is no pause test. A pending bomb does nothing more.
// Without an object "Character" it stays idle; without a mesh it never blows; a missing
// sound or burst skips only its own step.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_EnvironmentBomb : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_EnvironmentBomb;

    void Load() override;
    void PostInitialize() override;
    void Update(float dt) override;

    // Starts the fuse when idle and the ship's centre is within the detection radius.
    void Arm();

    int targetObject = -1;                // The object named targetName, found at PostInitialize
    float Damage = 50.0f;                 // "Damage": health the blast takes from the ship
    float DetectRadius = 10000.0f;        // "DetectRadius": arming distance, world units
    std::string targetName = "Character"; // The object whose distance is measured
    float distanceToTarget = 20000.0f;    // Last measured centre distance, world units
    bool armed = false;                   // The fuse is running
    float beepTimer = 0.0f;               // Real seconds since arming

private:
    bool TargetInReach() const;
    void Explode();
};
