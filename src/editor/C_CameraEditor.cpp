/*
 * Flies the editor camera from keyboard and mouse. Update fetches the components afresh each time
 * and, once its checks pass, calls Move, Turn and Zoom in that order, so a step follows the view
 * as it stood before this update's drag. Move writes the transform, while Turn and Zoom write the
 * camera. Turn's anchor has to last between updates, because each drag offset is measured from it.
 */
#include "editor/C_CameraEditor.h"

#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "editor/EditorGui.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "platform/PlatformTypes.h"

namespace
{
constexpr float STEP = 25.0f;                    // Units per update
constexpr float SHIFT_STEP = 125.0f;             // Units per update with Shift held
constexpr float TURN_PER_PIXEL = 1.0f / 1500.0f; // Radians per pixel of drag
constexpr float UP_LIMIT = 0.99f;                // Largest |view . up|: about 8 degrees from straight up or down
constexpr float FOV_STEP = 1.0f;                 // Degrees per wheel notch
constexpr float FOV_RESET = 60.0f;               // Degrees after the middle button

const GameObject* OwnerObject(int owner)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetObject(owner) : nullptr;
}
} // namespace

void C_CameraEditor::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* object = OwnerObject(owner);
    if (!om || !object) return;
    if (!om->GetComponentOf<C_Camera>(owner) || !om->GetComponentOf<C_Transform>(owner))
    {
        Console::Warning("CameraEditor : object \"" + object->name +
                         "\" needs a Camera and a Transform, it does nothing");
    }
    // The option can only switch the controls on; without it, or without an EditorGui, enabled
    // keeps its value.
    if (const EditorGui* gui = EditorGui::Instance(); gui && gui->cameraEnabledAtStart) enabled = true;
}

void C_CameraEditor::Update(float dt)
{
    (void)dt; // Steps are per update
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    if (!enabled || !om || !renderer) return;
    C_Camera* camera = om->GetComponentOf<C_Camera>(owner);
    C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    if (!camera || !transform || renderer->GetMainCamera() != camera) return;
    Move(*transform, *camera);
    Turn(*camera);
    Zoom(*camera);
}

void C_CameraEditor::Move(C_Transform& transform, const C_Camera& camera) const
{
    const InputManager* input = InputManager::Instance();
    if (!input || input->IsDown(VK_CONTROL)) return;
    const Vec3 look = camera.lookat;
    const Vec3 up = camera.up;
    // Normalised because the cross product shrinks as the view nears up: at the 0.99 limit its
    // length is about 0.14, which would cut A and D to a seventh of the step.
    const Vec3 right = Cross(look, up).Normalize();
    const float step = input->IsDown(VK_SHIFT) ? SHIFT_STEP : STEP;
    Vec3& position = transform.position;
    // The keys add up independently: W with D moves about 35 units, W with S cancels out.
    if (input->IsDown('W')) position += look * step;
    if (input->IsDown('A')) position -= right * step;
    if (input->IsDown('S')) position -= look * step;
    if (input->IsDown('D')) position += right * step;
    if (input->IsDown('E')) position += up * step;
    if (input->IsDown('Q')) position -= up * step;
}

void C_CameraEditor::Turn(C_Camera& camera)
{
    InputManager* input = InputManager::Instance();
    if (!input) return;
    if (input->IsMousePressed(MOUSE_RIGHT))
    {
        anchorX = input->screenCursorX;
        anchorY = input->screenCursorY;
    }
    const KeyState right = input->mouseButtons[MOUSE_RIGHT];
    if (right != KEY_PRESSED && right != KEY_HELD) return;
    // A cursor 150 pixels right of the anchor gives a yaw of -0.1 radians.
    const float yaw = static_cast<float>(anchorX - input->screenCursorX) * TURN_PER_PIXEL;
    const float pitch = static_cast<float>(anchorY - input->screenCursorY) * TURN_PER_PIXEL;
    const Vec3 up = camera.up;
    const Vec3 side = Cross(camera.lookat, up).Normalize();
    // The view turns about the side axis first, then about up.
    Vec3 turned = AxisAngleToMatrix(up, yaw).Multiply(AxisAngleToMatrix(side, pitch)).TransformDirection(camera.lookat);
    turned.Normalize();
    const float towardUp = Dot(turned, up);
    // A turn past the limit is dropped whole, its yaw included, which keeps the cross products
    // here and in Move away from zero length.
    if (towardUp >= -UP_LIMIT && towardUp <= UP_LIMIT) camera.lookat = turned;
    // Without the warp the next update would measure the same offset again, and the view would go
    // on turning with the mouse at rest.
    input->WarpCursor(anchorX, anchorY);
}

void C_CameraEditor::Zoom(C_Camera& camera) const
{
    const InputManager* input = InputManager::Instance();
    const EditorGui* gui = EditorGui::Instance();
    if (!input || (gui && gui->imguiWantsMouse)) return;
    if (input->IsMousePressed(MOUSE_WHEEL_FORWARD))
    {
        camera.fov -= FOV_STEP;
        camera.UpdateProjection();
    }
    if (input->IsMousePressed(MOUSE_WHEEL_BACK))
    {
        camera.fov += FOV_STEP;
        camera.UpdateProjection();
    }
    // Tested last, so the reset wins over a wheel notch in the same update.
    if (input->IsMousePressed(MOUSE_MIDDLE))
    {
        camera.fov = FOV_RESET;
        camera.UpdateProjection();
    }
}
