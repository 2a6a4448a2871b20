#pragma once
// C_LightSpot: component type 69, key "LightSpot". A cone of light from its object's
// C_Transform position along direction (world space, renormalised each Update), full inside
// innerangle and gone beyond outerangle (degrees, uploaded as cosines).
// Unlike the other lights it reads its keys in Load only, so a level start keeps the values
// it has.
// Interface changes:
// 2026-12-26 Before: lifecycle only.
//            After: colours, cone, attenuation, keys and UploadUniforms.
// 2026-12-26 Before: no Initialize.
//            After: Initialize ties the object's billboard to the light.
#include "core/ComponentType.h"
#include "graphics/LightBase.h"

class C_LightSpot : public LightBase
{
public:
    using LightBase::LightBase;
    static constexpr int kType = CT_LightSpot;

    void Load() override;
    void Initialize() override;     // The billboard tie only
    void Update(float dt) override; // Billboard tint; direction renormalised, a zero vector stays zero
    Json::Value Serialize(bool onlyChanged) override;

    // Writes entry index of "SpotLights" in the bound lighting program: position and
    // direction in view space, colours, cone cosines, falloff and attenuation.
    void UploadUniforms(ShaderProgram& program, int index, const Mat4& view) const;

    Vec3 direction{1.0f, 0.0f, 0.0f}; // "direction"
    float innerangle = 5.0f;          // "innerangle", degrees
    float outerangle = 30.0f;         // "outerangle", degrees
    float falloff = 1.0f;             // "falloff"
    float c0 = 0.0f;                  // "c0"
    float c1 = 0.0025f;               // "c1"
    float c2 = 0.0f;                  // "c2"
};
