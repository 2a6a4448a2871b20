/*
 * Maps the generator's draws from 0 to 1 linearly onto ranges, one draw per axis.
 */
#include "graphics/SpaceField.h"

#include "core/GameRandom.h"

// From 2 to 6, a draw of 0.25 gives 3.
float RandomBetween(float a, float b) { return a + (b - a) * GameRand01(); }

Vec3 ScatterInCube(const Vec3& centre, float halfExtent)
{
    Vec3 point;
    point.z = RandomBetween(centre.z - halfExtent, centre.z + halfExtent);
    point.y = RandomBetween(centre.y - halfExtent, centre.y + halfExtent);
    point.x = RandomBetween(centre.x - halfExtent, centre.x + halfExtent);
    return point;
}
