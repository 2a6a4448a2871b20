#pragma once
// C_CamCollider: component type 50, key "CamCollider". Sits beside the chase camera's
// C_CameraFollow and keeps a large sphere around the point the camera wants to be; every
// frame it tells the camera whether that sphere touches level geometry (colliders of tags 1
// and -1 whose detail is a triangle mesh). It moves nothing and has no settings.
//
// Each tag of the versus group walks its collision map, then the sphere moves to the chase
// camera's anchor: the first tag of a frame sees the position of the previous frame (the
// transform's at the first frame), later tags the one just taken. Every Initialize appends
// the pair 1, -1 again, so after a restart each frame walks both tags twice. The update runs
// also while the game is paused; without a C_CameraFollow on the owner it does nothing.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "physics/Shape.h"

class C_Collider;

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

private:
    // The camera sphere against a collider with a mesh detail: every shape touched, its
    // spheres now or a step ahead by velocity, its mesh taken at velocity.
    bool TestCamSphere(const C_Collider& collider, const Vec3& velocity) const;
};
