#pragma once
// BlackHoleReached: whether the player's ship has reached the final boss's black hole. The
// final boss sets it at the end of its fight; the Core level's script runs its ending while
// it is set and clears it when the ending hands over. Both sides reset it at level set-up.
bool BlackHoleReached();
void SetBlackHoleReached(bool reached);
