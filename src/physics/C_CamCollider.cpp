#include "physics/C_CamCollider.h"

void C_CamCollider::Initialize() {}
void C_CamCollider::Update(float dt) { (void)dt; }
