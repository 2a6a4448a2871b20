#pragma once
// C_CamCollider: component type 50, key "CamCollider". Sits beside the chase camera's
// C_CameraFollow and keeps a large sphere around the point the camera wants to be; every
// frame it tells the camera whether that sphere touches level geometry (colliders of tags 1
// and -1 whose detail is a triangle mesh). It moves nothing and has no settings.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "physics/Shape.h"

class C_CamCollider : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CamCollider;

    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override
    {
        (void)onlyChanged;
        return Json::Value();
    }

    ShapeSphere sphere;           // The camera sphere
    float radius = 300.0f;        // Given to the sphere at Initialize
    std::vector<int> versusGroup; // Initialize appends 1 and -1
};
