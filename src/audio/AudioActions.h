#pragma once
// The named actions whose bodies belong to the sound: music changes, race sounds, the wave
// announcement and the music layers. RegisterActions calls this last, so these bodies
// stand under their names. Every body acts on the music objects found by name; a level
// that lacks one of them skips the steps on it. The volume actions and "RaceBoost" also
// move menu bars and the countdown, so they are registered by the game flow.
class ActionRegistry;

void RegisterAudioActions(ActionRegistry& registry);

// Back to the loop music; the AudioManager also runs it when the action music times out.
void ChangeToLoopBackgroundMusic();

// The boss music to its end; the final boss's death runs it directly.
void ChangeToBossEndMusic();
