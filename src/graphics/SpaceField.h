#pragma once
// SpaceField: what the space dust and the ambient fields share, apart from GL: one uniform
// draw from the game's generator and the scatter into the cube around a centre.
// Every draw goes through GameRand, one value per call and in the order stated, so a seeded
// generator gives the same field every run.

#include "core/MathTypes.h"

// a + (b - a) x GameRand() / 32767: one draw, both ends reachable.
float RandomBetween(float a, float b);
// A point of the cube of half-extent halfExtent around centre: three draws, z first, then y,
// then x.
Vec3 ScatterInCube(const Vec3& centre, float halfExtent);
