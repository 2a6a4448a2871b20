#pragma once
// C_Cannon: component type 20, key "Cannon". A capturable turret. So far it holds the colour
// its capture glow scales; aiming, firing and its states arrive with the enemies.
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/Base_Module.h"

class C_Cannon : public Base_Module
{
public:
    using Base_Module::Base_Module;
    static constexpr int kType = CT_Cannon;

    // [Read by the weapons] Plain fields the turret's launchers read; its behaviour writes them.
    Vec3 convertedColor{0.3f, 0.5f, 1.0f}; // Colour once converted; the capture glow scales it
    bool awake_ = false;                   // The turret is awake; its launchers' flight timers run
};
