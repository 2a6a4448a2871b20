// The ship's contact step: collision damage, the shield shells, scrapes, the shield-full
// flash and the pad's rumble.
#include "ship/C_Character.h"

void C_Character::UpdateShieldFlash(float) {}

void C_Character::UpdateContacts(float) {}

void C_Character::UpdateRumble(float) {}
