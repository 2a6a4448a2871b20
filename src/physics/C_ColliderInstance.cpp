#include "physics/C_ColliderInstance.h"

void C_ColliderInstance::Initialize() {}
void C_ColliderInstance::PostInitialize() {}
void C_ColliderInstance::Update(float dt) { (void)dt; }
void C_ColliderInstance::Unload() {}
void C_ColliderInstance::UpdateInstanceShapes(int instance) { (void)instance; }
void C_ColliderInstance::TestPairs() {}
