#pragma once
// C_RotatingAsteroid: component type 24, key "RotatingAsteroid" in data files. Scenery that
// tumbles about a random unit axis chosen at PostInitialize (three signed random draws, x
// first): each update its Euler angles gain spinAxis x rotationspeed degrees per raw second,
// paused or not. It neither collides nor deals damage.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_RotatingAsteroid : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_RotatingAsteroid;

    void Load() override;
    void PostInitialize() override;
    void Update(float dt) override;

    float rotationspeed = 1.0f; // "rotationspeed": degrees per second along the unit axis
    Vec3 spinAxis;              // Unit axis, (0, 0, 0) until PostInitialize
};
