/*
 * Feeds one entry of a shader light array from a world-space direction and the base class's
 * colours. Initialize restores configured values, Update keeps the direction at unit length.
 */
#include "graphics/C_LightDirectional.h"

#include "core/JsonRead.h"

void C_LightDirectional::Initialize()
{
    if (!config.isNull())
    {
        ReadColors();
        ReadVec3(config, "direction", direction);
    }
    TintBillboard(true);
}

void C_LightDirectional::Update(float)
{
    TintBillboard(false);
    // Initialize stores the configured vector unscaled, so (0, 3, 4) becomes (0, 0.6, 0.8) only
    // here.
    direction.Normalize();
}

Json::Value C_LightDirectional::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    WriteColors(out);
    WriteVec3(out, "direction", direction);
    return out;
}

void C_LightDirectional::UploadUniforms(ShaderProgram& program, int index, const Mat4& view) const
{
    const char* array = "DirectionalLights";
    UploadBase(program, array, index, OwnerActive());
    SetLightMember(program, array, index, "direction", view.TransformDirection(direction));
}
