#pragma once
// EnemyState: the enemies' and hazards' one link to the Application, so that the rest of the
// layer does not include it: whether the game is paused, and the boundary's request to fade
// out and load the level again.

// Whether the pause screen is up; false without an Application.
bool EnemiesPaused();
// Asks the Application to fade out and load its level file again; nothing without one.
void EnemiesRequestReload();
