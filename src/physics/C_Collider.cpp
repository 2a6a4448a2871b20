#include "physics/C_Collider.h"

void C_Collider::PostInitialize() {}
void C_Collider::Update(float dt) { (void)dt; }
void C_Collider::Unload() {}
Json::Value C_Collider::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    return Json::Value();
}
void C_Collider::UpdateShapes() {}
void C_Collider::UpdateAxes() {}
void C_Collider::AddYaw(float degrees) { (void)degrees; }
void C_Collider::AddContact(int other, const Vec3& vector, int state)
{
    (void)other;
    (void)vector;
    (void)state;
}
void C_Collider::TestPairs() {}
void C_Collider::AddVersusTags(const std::string& text) { (void)text; }
