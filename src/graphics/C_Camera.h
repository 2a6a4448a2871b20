#pragma once
// C_Camera: component type 8, key "Camera". A camera's projection and view matrices. So far
// they are set by whoever drives the camera; building them each frame arrives with the
// graphics. The view is a rigid transform (rotation and translation only).
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Camera : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Camera;

    void Load() override;
    // The inverse of the view: its rotation transposed, the camera's world position as translation.
    Mat4 CameraToWorld() const;

    float nearPlane = 1.0f; // "nearPlane"
    Mat4 projection;        // View space to clip space
    Mat4 view;              // World space to view space
};
