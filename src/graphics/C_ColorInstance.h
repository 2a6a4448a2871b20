#pragma once
// C_ColorInstance: component type 59, key "ColorInstance". The colour of each copy of an
// instanced object: record i belongs to instance i of the same object's C_TransformInstance.
// Load makes "maxcount" records (bounded as the transform records are); colours change only
// when other code writes them.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct InstanceColor
{
    Vec3 diffuse;       // "diffuseColor" of this copy
    Vec3 emissive;      // "emissiveColor" of this copy
    float alpha = 1.0f; // Opacity in the transparent draws
};

class C_ColorInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ColorInstance;

    void Load() override;
    void Unload() override { colors.clear(); }
    Json::Value Serialize(bool onlyChanged) override;

    int maxcount = 50;                 // Number of records; "maxcount"
    std::vector<InstanceColor> colors; // One record per instance
};
