/*
 * Turns a position and a viewing direction into the matrices, frustum and listener placement used
 * for a frame. Update does this for the main camera and depends on its order: the old view is
 * saved first, then the new view is built, then the products with the projection, then the
 * frustum. The projection comes from UpdateProjection, which runs separately, so a new one reaches
 * viewProjection at the next Update.
 */
#include "graphics/C_Camera.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/Renderer.h"

namespace
{
// The player's ship, where the listener sits.
// Changed-only serialisation compares reals at this many steps per unit.
constexpr double SERIALIZE_STEPS = 10000.0;

// Truncates both values to steps of 0.0001 before comparing. 60.00001 and 60.00004 both become
// 600000 and count as equal, while 0.99999 (9999) and 1.0 (10000) differ. Infinities compare
// directly, and a NaN equals nothing, so it is always written.
bool SameReal(float a, float b)
{
    if (!std::isfinite(a) || !std::isfinite(b)) return a == b;
    return std::trunc(double(a) * SERIALIZE_STEPS) == std::trunc(double(b) * SERIALIZE_STEPS);
}

bool SameVec3(const Vec3& a, const Vec3& b) { return SameReal(a.x, b.x) && SameReal(a.y, b.y) && SameReal(a.z, b.z); }

Json::Value Vec3Json(const Vec3& v)
{
    Json::Value out(Json::arrayValue);
    for (int i = 0; i < 3; ++i) out.append(static_cast<double>(v[i]));
    return out;
}

C_Transform* TransformOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_Transform>(object) : nullptr;
}
} // namespace

void C_Camera::Load()
{
    if (config.isNull()) return;
    ReadVec3(config, "up", up);
    ReadVec3(config, "lookat", lookat);
    ReadFloat(config, "nearPlane", nearPlane);
    ReadFloat(config, "fov", fov);
    ReadBool(config, "bOrthogonal", bOrthogonal);
}

Json::Value C_Camera::Serialize(bool onlyChanged)
{
    // The prototype read the way Load reads a configuration: its missing keys hold the defaults.
    C_Camera base(-1, -1, prototype, Json::Value());
    // A null prototype makes Load return at once. The base then holds the member defaults, and
    // onlyChanged writes what differs from those.
    base.Load();
    Json::Value out(Json::objectValue);
    if (!onlyChanged || !SameVec3(up, base.up)) out["up"] = Vec3Json(up);
    if (!onlyChanged || !SameVec3(lookat, base.lookat)) out["lookat"] = Vec3Json(lookat);
    if (!onlyChanged || !SameReal(nearPlane, base.nearPlane)) out["nearPlane"] = static_cast<double>(nearPlane);
    if (!onlyChanged || !SameReal(fov, base.fov)) out["fov"] = static_cast<double>(fov);
    if (!onlyChanged || bOrthogonal != base.bOrthogonal) out["bOrthogonal"] = bOrthogonal;
    return out;
}

void C_Camera::Update(float dt)
{
    (void)dt;
    Renderer* renderer = Renderer::Instance();
    if (!renderer || renderer->GetMainCamera() != this) return;

    Vec3 position;
    if (C_Transform* transform = TransformOf(owner))
    {
        transform->rotation = DirectionToEuler(lookat);
        position = transform->position;
    }
    // Must run before view is overwritten, or both views would be the same and no camera motion
    // would remain between them.
    previousView = view;
    // lookat is a direction, so the target is one such step from the camera: position (1, 2, 3)
    // with lookat (0, 0, 1) aims at (1, 2, 4).
    view = LookAtMatrix(position, position + lookat, up);
    // In column-major order the elements 0, 4 and 8 form the first row of the view. Using its rows
    // as axes transposes the rotation, which inverts it without a general matrix inverse.
    cameraToWorld = MatrixFromAxes(Vec4(view[0], view[4], view[8], 0.0f), Vec4(view[1], view[5], view[9], 0.0f),
                                   Vec4(view[2], view[6], view[10], 0.0f), position);
    // The old view is paired with the current projection, so a change of field of view alone makes
    // no difference between the two products.
    previousViewProjection = projection.Multiply(previousView);
    viewProjection = projection.Multiply(view);
    frustum.Update(viewProjection);
    UpdateListener();
}

void C_Camera::UpdateProjection()
{
    const Window* window = Window::Instance();
    // A height of zero would also be the divisor of the aspect ratio below.
    if (!window || window->renderWidth <= 0 || window->renderHeight <= 0) return;
    const float width = static_cast<float>(window->renderWidth);
    const float height = static_cast<float>(window->renderHeight);
    projection = bOrthogonal ? OrthoMatrix(width, height) : PerspectiveMatrix(fov, width / height, nearPlane);
}

void C_Camera::UpdateListener()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* ship = om ? om->GetComponentOf<C_Transform>(om->PlayerShip()) : nullptr;
    if (!ship) return;
    ship->axisZ.Normalize();
    ship->axisY.Normalize();
    // The sound layer pans to up x forward; the ship's right is its -X, which that gives
    // only with its up negated.
    if (AudioManager* audio = AudioManager::Instance()) audio->SetListener(ship->position, ship->axisZ, -ship->axisY);
}

// Multiplies out only the x, y and w rows, as depth is not tested. A clip x of 3 with w 4 gives
// 0.75, which is inside, while 4 with w 4 gives 1, which is not. A w of zero gives an infinity or
// a NaN, and these fail the comparisons.
bool C_Camera::InClipSquare(const Vec3& point) const
{
    const Mat4& m = viewProjection;
    const float x = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float y = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float w = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    const float sx = x / w;
    const float sy = y / w;
    return sx > -1.0f && sx < 1.0f && sy > -1.0f && sy < 1.0f;
}
