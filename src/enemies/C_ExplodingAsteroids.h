#pragma once
// C_ExplodingAsteroids: component type 25, key "ExplodingAsteroids" in data files.
// An asteroid that a boss beam charges until it bursts. Its charge is the red channel of its
// mesh's emissive colour. The beam sets `charging` in the frames it charges the asteroid and
// raises the red by "ChargeStep" per second (bursting it at "MaxCharge"); the asteroid's own
// update lets the red fall by "ChargeStep" in each frame after one that was not charged,
// per frame whatever its length and not below 0, then clears the flag. There is no pause
// test. Initialize enlarges its destruction burst by 10 times its largest scale axis.
// Without a mesh it has no charge.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_ExplodingAsteroids : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ExplodingAsteroids;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;

    float ChargeStep = 3.0f; // "ChargeStep": red the beam adds per second, and the decay per frame
    float MaxCharge = 10.0f; // "MaxCharge": red at which the asteroid bursts
    bool charging = false;   // A beam charged it this frame
};
