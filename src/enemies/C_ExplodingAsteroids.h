#pragma once
// C_ExplodingAsteroids: component type 25, key "ExplodingAsteroids" in data files.
// An asteroid that a boss beam charges until it bursts. The beam sets `charged` in the frames
// it charges the asteroid and raises its mesh's emissive red; the asteroid's own update lets
// the red fall by "ChargeStep" each frame it was not charged (not below 0), then clears the
// flag. The rest of the hazard arrives with the enemies.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_ExplodingAsteroids : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ExplodingAsteroids;

    void Load() override;
    void Update(float dt) override;

    float chargeStep = 1.0f; // "ChargeStep": red the beam adds per second, and the decay per frame
    float maxCharge = 10.0f; // "MaxCharge": red at which the asteroid bursts
    bool charged = false;    // A beam charged it this frame
};
