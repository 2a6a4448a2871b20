#pragma once
// C_ActorBirdo: component type 31, key "ActorBirdo". An allied ship for scripted scenes, put
// together from the player ship's body, engine and thruster prefabs. It is hidden from level
// start until a script calls Launch; then it flies straight on at 200 units per frame (not
// scaled by dt or the time scale, so a slow frame rate slows it) and hides again once it is
// more than 120000 units from "Character". It holds still while the game is paused and
// reads no settings. Parts whose prefab could not be made are left out of every step.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_ActorBirdo : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ActorBirdo;

    void Load() override;           // Makes the five parts
    void PostInitialize() override; // Mounts the parts on the body and hides them
    void Update(float dt) override; // Flight, and hiding far from the player

    // Shows the ship at position, turned to face direction, and lets it fly along direction.
    void Launch(const Vec3& position, const Vec3& direction);

    int body = -1;              // "ActorBirdo_Body", the object that moves
    int engine = -1;            // "ActorBirdo_Engine", mounted on the body
    std::vector<int> thrusters; // "ActorBirdo_Thruster1".."3", mounted on the body
    Vec3 direction;             // Flight direction; the body moves this far times 200 per frame

private:
    void SetPartsActive(bool active) const;
    void Hide() const;
};
