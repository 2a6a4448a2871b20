#pragma once
// C_Camera: component type 8, key "Camera". A viewpoint. Any number of cameras exist; only
// the main camera (Renderer::GetMainCamera) computes its matrices, in its update: it turns
// its object to face lookat, keeps last frame's view in previousView, builds the view, the
// camera-to-world matrix and both view-projections, refreshes its frustum and places the
// sound listener at the ship ("Character"). Every other camera keeps what it last held.
// Every draw of the frame comes after the update pass, so draws read this frame's matrices.
//
// The projection stays identity until UpdateProjection runs (Renderer::Resize for the main
// camera, camera controllers when they change the field of view or take over a camera).
// All matrices are column-major (core/MathTypes.h).
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "graphics/Frustum.h"

class C_Camera : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Camera;

    void Load() override; // Keys present overwrite their members; a null configuration reads nothing
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override; // The five keys Load reads

    // Orthographic over the render size, or the perspective of fov and nearPlane with no far
    // plane. A zero render size keeps the current projection.
    void UpdateProjection();
    // The listener at the object named "Character", through the audio manager; nothing
    // without one. Normalises that transform's axisZ and axisY in place.
    void UpdateListener();
    // The point projects strictly inside this camera's clip square, on both axes.
    bool InClipSquare(const Vec3& point) const;

    Vec3 up{0.0f, 1.0f, 0.0f};     // "up": up vector of the look-at
    Vec3 lookat{0.0f, 0.0f, 1.0f}; // "lookat": viewing direction, not a point
    Mat4 previousView;             // view of the previous update
    Mat4 view;                     // World space to view space
    Mat4 cameraToWorld;            // The view's rotation transposed, the camera position as translation
    bool bOrthogonal = false;      // "bOrthogonal": orthographic instead of perspective
    float nearPlane = 1.0f;        // "nearPlane": near distance of the perspective
    float fov = 60.0f;             // "fov": vertical field of view in degrees
    Mat4 projection;               // View space to clip space
    Mat4 previousViewProjection;   // projection x previousView (the models' "prevMat")
    Mat4 viewProjection;           // projection x view
    Frustum frustum;               // This camera's planes; draws cull against the main camera's
};
