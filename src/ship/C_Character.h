#pragma once
// C_Character: component type 22, key "Character". The player's ship. So far it holds the
// indices of its heads-up display objects and of its thruster emitters, which the pause,
// the resume and the main menu switch; flight control arrives with the ship.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_Character : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Character;

    // Shows or hides every heads-up display object of the ship.
    void SetHUDVisible(bool visible);

    std::vector<int> hudObjects;       // Heads-up display objects (object indices)
    std::vector<int> thrusterEmitters; // The thruster emitter objects (object indices)
};

// Restarts the thruster emitters of the ship "Character" with spawning on.
void ResetPlayerThrusters();
