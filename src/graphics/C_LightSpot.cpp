/*
 * Feeds one entry of a shader light array with a cone: position and direction are taken into view
 * space and the two angles become cosines at upload. The fields stay in degrees, so Serialize
 * writes back what Load can read again.
 */
#include "graphics/C_LightSpot.h"

#include <cmath>

#include "core/JsonRead.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr float HALF_TURN = 180.0f; // Degrees

// Cone angles go to the shader as cosines: the angle in radians in single precision, the
// cosine in double, rounded to single.
float CosineOfDegrees(float degrees) { return static_cast<float>(std::cos(double(degrees * PI / HALF_TURN))); }
} // namespace

void C_LightSpot::Load()
{
    // Without a configuration the members keep their present values.
    if (config.isNull()) return;
    ReadColors();
    ReadVec3(config, "direction", direction);
    ReadFloat(config, "innerangle", innerangle);
    ReadFloat(config, "outerangle", outerangle);
    ReadFloat(config, "falloff", falloff);
    ReadFloat(config, "c0", c0);
    ReadFloat(config, "c1", c1);
    ReadFloat(config, "c2", c2);
}

void C_LightSpot::Initialize() { TintBillboard(true); }

void C_LightSpot::Update(float)
{
    TintBillboard(false);
    // Load stores the direction at its configured length; the upload relies on this step for a
    // unit vector.
    direction.Normalize();
}

Json::Value C_LightSpot::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    WriteColors(out);
    WriteVec3(out, "direction", direction);
    out["innerangle"] = innerangle;
    out["outerangle"] = outerangle;
    out["falloff"] = falloff;
    out["c0"] = c0;
    out["c1"] = c1;
    out["c2"] = c2;
    return out;
}

void C_LightSpot::UploadUniforms(ShaderProgram& program, int index, const Mat4& view) const
{
    const char* array = "SpotLights";
    UploadBase(program, array, index, OwnerActive());
    SetLightMember(program, array, index, "position", view.TransformPoint(OwnerPosition()));
    SetLightMember(program, array, index, "direction", view.TransformDirection(direction));
    // Cosine falls as the angle grows, so the inner limit is the larger number: the defaults of 5
    // and 30 degrees go up as about 0.996 and 0.866.
    SetLightMember(program, array, index, "innerangle", CosineOfDegrees(innerangle));
    SetLightMember(program, array, index, "outerangle", CosineOfDegrees(outerangle));
    SetLightMember(program, array, index, "falloff", falloff);
    SetLightMember(program, array, index, "atten.c0", c0);
    SetLightMember(program, array, index, "atten.c1", c1);
    SetLightMember(program, array, index, "atten.c2", c2);
}
