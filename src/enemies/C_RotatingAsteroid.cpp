/*
 * Picks a random unit axis once, in PostInitialize, and adds a step along it to the owner's Euler
 * angles on each update.
 */
#include "enemies/C_RotatingAsteroid.h"

#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"

namespace
{
// Stretches a 0..1 draw to -1..1: 0.25 becomes -0.5.
float SignedRandom() { return GameRand01() * 2.0f - 1.0f; }
} // namespace

void C_RotatingAsteroid::Load()
{
    if (!config.isNull()) ReadFiniteKey(*this, "RotatingAsteroid", "rotationspeed", rotationspeed);
}

void C_RotatingAsteroid::PostInitialize()
{
    // Three statements, because C++ leaves the order of calls within one argument list open.
    const float x = SignedRandom();
    const float y = SignedRandom();
    const float z = SignedRandom();
    spinAxis = Vec3(x, y, z);
    spinAxis.Normalize();
}

void C_RotatingAsteroid::Update(float dt)
{
    C_Transform* place = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    if (!place) return;
    place->rotation += spinAxis * (rotationspeed * dt);
    // Kept near (0, 360] so that a long level never wears away the angles' precision.
    WrapAngles(place->rotation);
}
