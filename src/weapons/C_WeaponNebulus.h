#pragma once
// C_WeaponNebulus: component type 37, key "WeaponNebulus" in data files. The player's
// Nebulus secondary weapon. So far it keeps whether the weapon is unlocked, taken from the
// saved progress when it initialises; firing arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_WeaponNebulus : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponNebulus;

    void Initialize() override;
    void Deinitialize() override { initialized = false; }

    bool unlocked = false;    // The weapon may be used
    bool initialized = false; // unlocked holds the saved state (false until Initialize)
};
