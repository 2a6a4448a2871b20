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

    Vec3 convertedColor; // Colour once converted; the capture glow scales it
};
