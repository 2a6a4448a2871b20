#include "core/C_Transform.h"

#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"

namespace
{
constexpr float FULL_TURN = 360.0f; // Degrees

// One step only: 800 becomes 440 and -400 becomes -40; 0 becomes 360.
void WrapAngles(Vec3& angles)
{
    for (int i = 0; i < 3; ++i)
    {
        if (angles[i] >= FULL_TURN) angles[i] -= FULL_TURN;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (angles[i] <= 0.0f) angles[i] += FULL_TURN;
    }
}
} // namespace

void C_Transform::ReadConfig()
{
    if (!config.isNull())
    {
        ReadVec3Padded(config, "position", position);
        ReadVec3Padded(config, "scale", scale);
        ReadVec3Padded(config, "rotation", rotation);
    }
    UpdateMatrix();
}

void C_Transform::Update(float dt)
{
    (void)dt;
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    const GameObject* self = om->GetObject(owner);
    if (!self || self->members.empty()) return;
    const C_Transform* leader = om->GetComponentOf<C_Transform>(self->members.front());
    if (!leader) return;
    position = leader->position;
    scale = leader->scale;
    rotation = leader->rotation;
}

void C_Transform::LateUpdate(float dt)
{
    (void)dt;
    UpdateMatrix();
}

void C_Transform::UpdateMatrix()
{
    WrapAngles(rotation);
    previousModel = model;

    const Mat4 main = useQuaternion ? QuatToMatrix(quaternion) : EulerToMatrix(rotation);
    const Mat4 rotate = main.Multiply(EulerToMatrix(rotationOffset));
    model = TranslationMatrix(position).Multiply(rotate).Multiply(ScaleMatrix(scale));
    normalMatrix = rotate.Multiply(ScaleMatrix(Vec3(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z)));

    axisX = Vec3(model[0], model[1], model[2]);
    axisY = Vec3(model[4], model[5], model[6]);
    axisZ = Vec3(model[8], model[9], model[10]);
}
