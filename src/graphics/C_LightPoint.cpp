/*
 * Feeds one entry of a shader light array from its owner's position, the base class's colours and
 * three attenuation terms, which Initialize restores from the configuration when there is one.
 */
#include "graphics/C_LightPoint.h"

#include "core/JsonRead.h"

void C_LightPoint::Initialize()
{
    if (!config.isNull())
    {
        ReadColors();
        ReadFloat(config, "c0", c0);
        ReadFloat(config, "c1", c1);
        ReadFloat(config, "c2", c2);
    }
    TintBillboard(true);
}

void C_LightPoint::Update(float) { TintBillboard(false); }

Json::Value C_LightPoint::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    WriteColors(out);
    out["c0"] = c0;
    out["c1"] = c1;
    out["c2"] = c2;
    return out;
}

void C_LightPoint::UploadUniforms(ShaderProgram& program, int index, const Mat4& view) const
{
    const char* array = "PointLights";
    UploadBase(program, array, index, OwnerActive());
    SetLightMember(program, array, index, "position", view.TransformPoint(OwnerPosition()));
    // With the default terms (0, 0.005, 0) the sum c0 + c1 d + c2 d^2 reaches 1 at distance 200.
    SetLightMember(program, array, index, "atten.c0", c0);
    SetLightMember(program, array, index, "atten.c1", c1);
    SetLightMember(program, array, index, "atten.c2", c2);
}
