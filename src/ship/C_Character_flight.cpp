// Flight control of the ship.
#include "ship/C_Character.h"

void C_Character::UpdateFlight(float dt) { (void)dt; }

void C_Character::ThrustersOn() {}
