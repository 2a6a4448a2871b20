#pragma once
// C_LightPoint: component type 68, key "LightPoint". A point light at its object's
// C_Transform position, with colours and the attenuation terms c0 + c1 d + c2 d^2.
// Initialize reads the keys, so a level start restores the configured values over changes
// made while it ran (weapons and the player ship change diffuse, specular and c1).
// Interface changes:
// 2026-12-26 Before: lifecycle only.
//            After: colours, attenuation, keys and UploadUniforms.
// 2026-12-26 Before: no Update.
//            After: Update re-tints the object's billboard.
#include "core/ComponentType.h"
#include "graphics/LightBase.h"

class C_LightPoint : public LightBase
{
public:
    using LightBase::LightBase;
    static constexpr int kType = CT_LightPoint;

    void Initialize() override;
    void Update(float dt) override; // The billboard's colour
    Json::Value Serialize(bool onlyChanged) override;

    // Writes entry index of "PointLights" in the bound lighting program: the position in view
    // space (view maps world to view space), the colours and the attenuation.
    void UploadUniforms(ShaderProgram& program, int index, const Mat4& view) const;

    float c0 = 0.0f;   // "c0", constant attenuation
    float c1 = 0.005f; // "c1", per unit of distance
    float c2 = 0.0f;   // "c2", per unit of distance squared
};
