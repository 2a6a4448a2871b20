// The ship's mission-end banner, target markers and navigation arrows.
#include "ship/C_Character.h"

void C_Character::UpdateMissionBanner() {}

void C_Character::UpdateTargetMarkers(float) {}

void C_Character::UpdateNavArrows(float) {}
