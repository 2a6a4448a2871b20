#pragma once
// SphereDirections: the direction list every bounding-sphere fit tries, read once at start-up
// from the asset tree's "data/normals.txt" before any loader thread starts, and only read
// after that (loader threads read it without locks).
//
// File: whitespace-separated tokens. A token starting with 'v' is followed by three numbers
// x, y, z (a number prefix of each token counts), one direction; any other token is skipped.
// Directions need not be unit length and are appended in file order. Reading stops at the end
// or at the first number that does not read; what was read before stays.
#include <string>
#include <vector>

#include "core/MathTypes.h"

// Appends the directions of that text to out; false when it stopped at a bad number.
bool ParseSphereDirections(const std::string& text, std::vector<Vec3>& out);
// Appends the directions of assetRoot + "data/normals.txt" to the list (nothing is cleared).
// A missing file prints its "not found" line, a bad number one line; start-up goes on.
void LoadSphereDirections(const std::string& assetRoot);
// The list so far.
const std::vector<Vec3>& SphereDirections();
