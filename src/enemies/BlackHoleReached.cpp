#include "enemies/BlackHoleReached.h"

namespace
{
// One flag shared by the boss and the level script, which know nothing else of each other.
bool reachedFlag = false;
} // namespace

bool BlackHoleReached() { return reachedFlag; }

void SetBlackHoleReached(bool reached) { reachedFlag = reached; }
