#pragma once
// EnemyState: the enemies' one reader of the Application's run state, so that the rest of
// the layer does not include the Application.
// EnemiesPaused: the pause screen is up (false without an Application).
bool EnemiesPaused();
