#include "audio/AudioActions.h"

#include "core/ActionRegistry.h"

void RegisterAudioActions(ActionRegistry& registry) { (void)registry; }
