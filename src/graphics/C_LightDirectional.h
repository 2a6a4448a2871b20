#pragma once
// C_LightDirectional: component type 70, key "LightDirectional". Light from one world-space
// direction (renormalised each Update; a zero vector stays zero). Initialize reads the keys,
// so a level start restores the configured values.
// Interface changes:
// 2026-12-26 Before: lifecycle only.
//            After: colours, direction, keys and UploadUniforms.
#include "core/ComponentType.h"
#include "graphics/LightBase.h"

class C_LightDirectional : public LightBase
{
public:
    using LightBase::LightBase;
    static constexpr int kType = CT_LightDirectional;

    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    // Writes entry index of "DirectionalLights" in the bound lighting program: the direction
    // in view space (not renormalised after the view) and the colours.
    void UploadUniforms(ShaderProgram& program, int index, const Mat4& view) const;

    Vec3 direction{1.0f, 0.0f, 0.0f}; // "direction"
};
