#include "core/C_Transform.h"

#include <cstring>

#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"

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

// Bit for bit, so that -0 is not taken for 0 and a NaN field does not rebuild every call.
bool C_Transform::SourceChanged() const
{
    static_assert(sizeof(MatrixSource) == 16 * sizeof(float), "MatrixSource must hold no padding");
    const MatrixSource current{position, scale, rotation, rotationOffset, quaternion};
    return !everBuilt || useQuaternion != builtWithQuaternion ||
           std::memcmp(&current, &builtFrom, sizeof(MatrixSource)) != 0;
}

float C_Transform::TakeTimeScale()
{
    const float scale = timeScale;
    timeScale = 1.0f;
    return scale;
}

void C_Transform::UpdateMatrix()
{
    WrapAngles(rotation);
    previousModel = model;
    if (!SourceChanged()) return;
    BuildMatrices();
    builtFrom = MatrixSource{position, scale, rotation, rotationOffset, quaternion};
    builtWithQuaternion = useQuaternion;
    everBuilt = true;
}

// model = T * R * S and normalMatrix = R * S^-1, with R = main rotation * offset rotation,
// written out: column c of the rotation times the scale of axis c, then the translation.
void C_Transform::BuildMatrices()
{
    const Mat4 main = useQuaternion ? QuatToMatrix(quaternion) : EulerToMatrix(rotation);
    // A zero offset is the identity rotation.
    const Mat4 rotate = rotationOffset == Vec3() ? main : main.Multiply(EulerToMatrix(rotationOffset));
    const Vec3 inverse(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
    for (int c = 0; c < 3; ++c)
    {
        // Row 3 too: for a zero scale it is 0 * inf, NaN, as the general product gives.
        for (int r = 0; r < 4; ++r)
        {
            model[4 * c + r] = rotate[4 * c + r] * scale[c];
            normalMatrix[4 * c + r] = rotate[4 * c + r] * inverse[c];
        }
    }
    for (int r = 0; r < 3; ++r)
    {
        model[12 + r] = position[r];
        normalMatrix[12 + r] = 0.0f;
    }
    model[15] = 1.0f;
    normalMatrix[15] = 1.0f;

    axisX = Vec3(model[0], model[1], model[2]);
    axisY = Vec3(model[4], model[5], model[6]);
    axisZ = Vec3(model[8], model[9], model[10]);
}
