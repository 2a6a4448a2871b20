#pragma once
// C_Spacedust: component type 56, key "Spacedust". Small flat specks scattered around the
// owner that streak with the camera's motion, so speed and turning show against empty space.
//
// The specks are the instance records of a "Spacedust" object (tag "dontsave", never saved)
// that Load creates with a C_TransformInstance of maxcount records; the level's load pass
// loads that component later in the same pass, LoadImmediate at once. A second Load in the
// same level keeps the dust object it made. Initialize scatters every record into the cube
// of half-extent radius around the owner. Each geometry pass (owner active) recycles specks
// farther than radius from the owner into the cube, stretches each live speck along its
// view-space motion since the previous draw and draws the visible ones as "cube.obj" in
// color, unlit and unblurred (the streak is the blur). The first draw after Initialize
// streaks from the view-space origin, since the previous positions start at (0, 0, 0).
// The colour comes from the level file the Application loads; "color" overrides it.
// The owner needs a C_Transform: without one nothing is scattered or drawn.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct InstanceTransform;
class UniformLookup;
class Frustum;

// The dust colour of a level file ("MainMenu.json" and unknown files share the last row).
Vec3 SpacedustLevelColor(const std::string& levelFile);

// One speck's share of the draw, without GL. A speck farther than radius from centre gets a
// new place in the cube (three draws, z, y, x) and previousView its view position there.
// Then, with q its view position, d = q - previousView and L = |d|: scale z becomes L,
// previousView becomes q, and the result is the model-view matrix
// Translation(q) x EulerToMatrix(DirectionToEuler(d / L)) x Scale(scale x, scale y, L),
// unturned when L is 0.
Mat4 StreakSpeck(InstanceTransform& speck, Vec3& previousView, const Vec3& centre, float radius, const Mat4& view);

// The camera a dust draw sees through.
struct DustCamera
{
    Mat4 view;                        // World to view
    Mat4 viewProjection;              // projection x view, the base of "prevMat"
    const Frustum* frustum = nullptr; // Planes specks cull against; null culls nothing
};

class C_Spacedust : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Spacedust;

    void Load() override;
    void LoadImmediate() override; // As Load, then the dust object's records are made at once
    void Initialize() override;
    // Writes "maxcount", "size" and "radius".
    Json::Value Serialize(bool onlyChanged) override;

    // The geometry pass's draw, with the geometry program bound and "projMat" set.
    void Draw();
    // The same into a given program through a given camera.
    void Draw(UniformLookup& program, const DustCamera& camera);
    // Every space dust whose object is active: Draw.
    static void DrawPass();

    int maxcount = 80;                       // Specks; "maxcount", bounded like instance counts
    float size = 25.0f;                      // Speck width and height, world units; "size"
    float radius = 25000.0f;                 // Scatter half-extent and recycle distance; "radius"
    Vec3 color{0.75f, 1.0f, 1.5f};           // Diffuse and emissive; level's, or "color"
    int dustObject = -1;                     // The "Spacedust" object holding the specks
    int modelHandle = -1;                    // "cube.obj" in the model table
    std::vector<Vec3> previousViewPositions; // Per speck, its view position at the last draw

private:
    // The level colour, the keys, and the dust object with maxcount (made once a level).
    void PrepareDust();
};
