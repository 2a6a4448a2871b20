#pragma once
// The named actions whose bodies belong to the sound: music changes, race sounds and the
// music layers. RegisterActions calls this last, so these bodies stand under their names.
class ActionRegistry;

void RegisterAudioActions(ActionRegistry& registry);
