#pragma once
// PhysicsState: the two facts of the Application's run state that physics acts on. Physics
// reads them here only, so one file below the composition root knows the Application.

// Whether the pause screen is up: bodies and colliders hold still while it is.
bool GamePaused();
// Whether the Application has been asked for another state than the one it runs: the
// collider maps are then emptied, and the next start files the colliders again.
bool AppStateChangePending();
