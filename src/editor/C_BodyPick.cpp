/*
 * Builds a sphere and an oriented box in world space around the bounds of the owner's mesh. Load
 * creates both shapes, Initialize gives the box its vertex slots, and PostInitialize calls Fit,
 * which fills in shapes that already exist and creates none. Fit gathers its results in a PickFit
 * and checks them before touching a shape, so a rejected fit never leaves one half written.
 * BoxTriangles then turns the fitted box into a triangle list.
 */
#include "editor/C_BodyPick.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "physics/CollisionResponse.h"

namespace
{
// Corner signs of each face's two triangles, counter-clockwise seen from outside: face f
// lies at sign FACE_SIGN[f] along axis FACE_AXIS[f]; u and v run along the other two axes.
constexpr int FACE_AXIS[6] = {0, 0, 1, 1, 2, 2};
constexpr float FACE_SIGN[6] = {1, -1, 1, -1, 1, -1};
// Both triangles share the diagonal from (-1, -1) to (1, 1).
constexpr float CORNER_UV[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};

// Falls back to the index as text, so a warning can still identify an owner that cannot be found.
std::string OwnerName(int owner)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* object = om ? om->GetObject(owner) : nullptr;
    return object ? object->name : std::to_string(owner);
}

// The bounds of the owner's mesh, else of its blended mesh; false when it has neither.
bool PickBounds(int owner, MeshBounds& bounds)
{
    ObjectManager* om = ObjectManager::Instance();
    // Generic because the two mesh classes are separate types that share these field names.
    const auto take = [&bounds](const auto& mesh) {
        bounds = {mesh.boundCentre, mesh.boundRadius, mesh.boxCentre, mesh.halfExtents};
        return true;
    };
    if (!om) return false;
    if (const C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner)) return take(*mesh);
    if (const C_MeshAlpha* alpha = om->GetComponentOf<C_MeshAlpha>(owner)) return take(*alpha);
    return false;
}

Vec3 Xyz(const Vec4& v) { return {v.x, v.y, v.z}; }

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Vec4& v) { return IsFinite(Xyz(v)) && std::isfinite(v.w); }

// What Fit writes, worked out first so that nothing non-finite reaches the shapes.
struct PickFit
{
    Vec4 sphereCentre;
    float radius = 0.0f;
    Vec4 boxCentre;
    Vec3 halfSizes;

    bool IsFinite() const
    {
        // The leading :: reaches the free functions, which this member's name would otherwise
        // hide.
        return ::IsFinite(sphereCentre) && std::isfinite(radius) && ::IsFinite(boxCentre) && ::IsFinite(halfSizes);
    }
};
} // namespace

void BoxTriangles(const Vec3& centre, const Vec3 axes[3], const Vec3& halfSizes, std::vector<Vec3>& out)
{
    out.resize(C_BodyPick::BOX_VERTEX_COUNT);
    size_t next = 0;
    for (int f = 0; f < 6; ++f)
    {
        const int n = FACE_AXIS[f];
        // Swapping u and v on the negative faces keeps every face counter-clockwise from outside.
        const int u = FACE_SIGN[f] > 0 ? (n + 1) % 3 : (n + 2) % 3;
        // With right-handed axes, u cross v points out of the face: face 0 uses y then z, giving
        // +x, and face 1 uses z then y, giving -x.
        const int v = FACE_SIGN[f] > 0 ? (n + 2) % 3 : (n + 1) % 3;
        for (const auto& corner : CORNER_UV)
        {
            // For a box at the origin with plain x, y, z axes and half sizes (1, 2, 3), the first
            // corner written is (1, -2, -3).
            out[next++] = centre + axes[n] * (FACE_SIGN[f] * halfSizes[n]) + axes[u] * (corner[0] * halfSizes[u]) +
                          axes[v] * (corner[1] * halfSizes[v]);
        }
    }
}

void C_BodyPick::Load()
{
    // Clearing first keeps the list at exactly two entries if Load runs again.
    pickShapes.clear();
    pickShapes.emplace_back(std::make_unique<ShapeSphere>());
    pickShapes.emplace_back(std::make_unique<ShapeOBB>());
    UpdateAxes();
}

void C_BodyPick::Initialize()
{
    for (ShapeEntry& entry : pickShapes)
    {
        // The slots exist even if Fit later returns early and writes no corners.
        if (ShapeOBB* box = entry.Box()) box->points.resize(BOX_VERTEX_COUNT);
    }
}

void C_BodyPick::PostInitialize() { Fit(); }

void C_BodyPick::Unload() { pickShapes.clear(); }

void C_BodyPick::UpdateAxes()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!transform) return;
    // The matrix must be rebuilt before its columns are read. Fit relies on this as well, since it
    // takes the model matrix from the same transform.
    transform->UpdateMatrix();
    axisX = UnitColumn(transform->model, 0);
    axisY = UnitColumn(transform->model, 1);
    axisZ = UnitColumn(transform->model, 2);
}

void C_BodyPick::Fit()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!transform)
    {
        Console::Warning("BodyPick : object \"" + OwnerName(owner) + "\" has no Transform, no pick volumes");
        return;
    }
    MeshBounds bounds;
    // Having no mesh is normal for some owners, so this return prints nothing, unlike the missing
    // transform above.
    if (!PickBounds(owner, bounds)) return;
    // Must come before the centres are computed, or they would use an outdated matrix.
    UpdateAxes();
    const Mat4& m = transform->model;
    const Vec3 s = transform->scale;
    const Vec3& c = bounds.boxCentre;
    const Vec3& h = bounds.halfExtents;
    const Vec3& sc = bounds.boundCentre;
    PickFit fit;
    // The w of 1 makes this a point, so the object's translation applies to it.
    fit.sphereCentre = Transform4(m, Vec4(sc.x, sc.y, sc.z, 1.0f));
    // With scale (-2, 3, 1), a bound radius of 1.5 becomes 3 and half extents (1, 1, 1) become (2,
    // 3, 1).
    fit.radius = bounds.boundRadius * std::fabs(s.x);
    fit.boxCentre = Transform4(m, Vec4(c.x, c.y, c.z, 1.0f));
    fit.halfSizes = Vec3(std::fabs(s.x) * h.x, std::fabs(s.y) * h.y, std::fabs(s.z) * h.z);
    // The axis members have already changed by now; a failed check protects only the shapes.
    if (!fit.IsFinite() || !IsFinite(axisX) || !IsFinite(axisY) || !IsFinite(axisZ))
    {
        Console::Warning("BodyPick : object \"" + OwnerName(owner) +
                         "\" has a non-finite transform or bounds, no pick volumes");
        return;
    }
    // Entries are matched by kind, not position, and an empty list is simply passed over.
    for (ShapeEntry& entry : pickShapes)
    {
        if (ShapeSphere* sphere = entry.Sphere())
        {
            sphere->centre = fit.sphereCentre;
            sphere->radius = fit.radius;
        }
        else if (ShapeOBB* box = entry.Box())
        {
            box->axis0 = axisX;
            box->axis1 = axisY;
            box->axis2 = axisZ;
            box->centre = fit.boxCentre;
            box->halfExtents = fit.halfSizes;
            // The half sizes already include the scale, so the axes have to be unit columns or it
            // would count twice.
            const Vec3 axes[3] = {Xyz(axisX), Xyz(axisY), Xyz(axisZ)};
            BoxTriangles(Xyz(box->centre), axes, box->halfExtents, box->points);
        }
    }
}
