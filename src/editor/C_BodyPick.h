#pragma once
// C_BodyPick: component type 51, key "BodyPick". Two pick volumes for selecting the object
// in a developer editor: a sphere and an oriented box, fitted at level start to the bounds of
// the owner's C_Mesh (else its C_MeshAlpha) under its transform. The fit waits for
// PostInitialize: the meshes take their model's bounds in their own Initialize, which runs
// after this one. Nothing in the game reads
// them. The level loaders add one to every object with a transform and a collider, so an
// owner with neither mesh (a trigger zone) is common: it keeps the shapes Load made (a unit
// sphere at the origin, an unfitted box) without a line.
//
// The sphere's radius follows the x scale only; the box's half sizes follow all three scales
// (both by size: a mirrored scale keeps them positive). Non-finite transforms or bounds fit
// nothing and leave the shapes as they were, with one line.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "physics/Shape.h"

class C_BodyPick : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_BodyPick;

    static constexpr size_t BOX_VERTEX_COUNT = 36; // Two triangles on each of the six faces

    void Load() override;           // The sphere entry, then the box entry, then UpdateAxes
    void Initialize() override;     // The box's vertex slots
    void PostInitialize() override; // Fit
    void Unload() override;         // Frees the shapes

    // The owner's matrix rebuilt; axisX..axisZ its first three columns, each of unit
    // four-component length (zero for a zero column).
    void UpdateAxes();
    void Fit();

    std::vector<ShapeEntry> pickShapes; // Entry 0 the sphere, entry 1 the box
    Vec4 axisX = Vec4(0, 0, 0, 1);
    Vec4 axisY = Vec4(0, 0, 0, 1);
    Vec4 axisZ = Vec4(0, 0, 0, 1);
};

// The 36 corners of the 12 triangles, two per face, of the box with that centre, axes and
// half sizes, face by face (+x, -x, +y, -y, +z, -z), counter-clockwise seen from outside.
void BoxTriangles(const Vec3& centre, const Vec3 axes[3], const Vec3& halfSizes, std::vector<Vec3>& out);
