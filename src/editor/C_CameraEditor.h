#pragma once
// C_CameraEditor: component type 6, key "CameraEditor". The free-fly control of the engine
// object "EditorCamera" (with its C_Camera and C_Transform). While that camera is the main
// camera and enabled is set: W/A/S/D/E/Q move the object along the view, right and up
// (25 units an update, 125 with Shift, none while Ctrl is held; dt does not apply); a
// right-button drag turns the view, the cursor being warped back to where the drag began
// every frame; the wheel and the middle button change the field of view.
// Load reads nothing. enabled starts false, so in the game the camera never moves; only the
// test launcher's option turns it on (EditorGui::cameraEnabledAtStart).
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Camera;
class C_Transform;

class C_CameraEditor : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CameraEditor;

    void Initialize() override; // Reports a missing camera or transform once
    void Update(float dt) override;

    int anchorX = 0; // Screen cursor where the right button went down
    int anchorY = 0;
    bool enabled = false; // The controls act only while set

private:
    void Move(C_Transform& transform, const C_Camera& camera) const;
    void Turn(C_Camera& camera);
    void Zoom(C_Camera& camera) const;
};
