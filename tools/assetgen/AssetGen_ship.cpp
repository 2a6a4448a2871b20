// The player ship's kit: its body, shield shell, navigation ring, arrows and bars as .obj,
// the animated engine and the four weapon models as ASCII .fbx, and the interface textures
// (target marker, crosshair, weapon label and weapon wheel sheets, bar, shell, navigation
// ring line, overlay and banner placeholders). Models are in ship space: the ship is about 220 units long, nose on
// +z, and every child model is mounted at the ship's origin. The sprite sheets' cells match
// their entries in data/AnimationList.json. Every shape is drawn here from plain geometry.
//
// [SECTION] Constants
// [SECTION] Models
// [SECTION] Engine and weapons
// [SECTION] Textures
// [SECTION] Entry
#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_mesh.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// [SECTION] Constants

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr int HULL_SLICES = 24;          // Around the fuselage
constexpr int HULL_STACKS = 12;          // Tail to nose
constexpr int SHELL_SLICES = 32;         // Around the shield shell's axis
constexpr int SHELL_STACKS = 8;          // Centre to rim
constexpr float SHELL_RADIUS = 140.0f;   // Model units: clears the body
constexpr float SHELL_HALF_ANGLE = 0.9f; // Radians from the axis to the rim
constexpr float SHELL_POLE_GAP = 0.02f;  // Radians
constexpr int NAV_RING_SEGMENTS = 64;
constexpr float NAV_RING_OUTER = 0.6f; // x 500 (the ring's scale) = 300, the radius of the marks
constexpr float NAV_RING_INNER = 0.56f;
// Engine animations, in frames at 60 a second.
constexpr int IDLE_FRAMES = 60;
constexpr int BOOST_FRAMES = 15;
constexpr int BRAKE_FRAMES = 20;
constexpr int STRAFE_FRAMES = 12;
constexpr int DOCKING_FRAMES = 30;
constexpr float FLAP_OPEN = 0.6f;          // Radians the side flaps open for a boost
constexpr float FLAP_OVERSHOOT = 0.15f;    // Radians they swing past closed when braking
constexpr float FLAP_TILT = 0.45f;         // Radians the top and bottom flaps tilt to strafe
constexpr float NOZZLE_BOOST_SCALE = 1.3f; // The nozzle widens while boosting
constexpr float DOCKING_TRAVEL = 60.0f;    // Units a weapon slides forward while docking
// Pixels; each sheet's cell is its "framesize" in data/AnimationList.json.
constexpr int CELL = 64; // Crosshair cells, the target marker and the icons
constexpr int LABEL_W = 256, LABEL_H = 64;
constexpr int WHEEL_CELL = 128;

float Eased(float t) { return t * t * (3.0f - 2.0f * t); }

// [SECTION] Models

// A spindle along z from tail to nose: an ellipse of half-widths (wx, wy) x r(t), t from 0
// at the tail to 1 at the nose, closed by flat caps.
Mesh Spindle(const std::string& name, float tail, float nose, float wx, float wy, float (*radius)(float))
{
    Mesh mesh{name, {}, {}};
    AddSurface(mesh, HULL_SLICES, HULL_STACKS, [&](float s, float t) {
        const float a = 2.0f * PI * s, r = radius(t);
        return Point{wx * r * std::cos(a), wy * r * std::sin(a), tail + (nose - tail) * t};
    });
    for (const float t : {0.0f, 1.0f})
    {
        std::vector<std::pair<float, float>> corners;
        for (int i = 0; i < HULL_SLICES; ++i)
        {
            const float a = 2.0f * PI * float(i) / HULL_SLICES, r = radius(t);
            corners.emplace_back(wx * r * std::cos(a), wy * r * std::sin(a));
        }
        AddCap(mesh, corners, tail + (nose - tail) * t, t > 0.5f);
    }
    return mesh;
}

// t is clamped: the normals sample the surface a little beyond its ends.
float HullRadius(float t) { return 1.0f - 0.85f * std::pow(std::clamp(t, 0.0f, 1.0f), 1.6f); }

// The body: a fuselage, swept wings and a tail fin.
std::vector<Mesh> Body()
{
    std::vector<Mesh> body = {Spindle("fuselage", -90.0f, 110.0f, 32.0f, 20.0f, HullRadius)};
    Mesh wings{"wings", {}, {}};
    for (const float side : {1.0f, -1.0f})
    {
        // Each wing is a box leaning back towards its tip.
        Mesh wing = Box("wing", {0.0f, -4.0f, -50.0f}, {side * 105.0f, 4.0f, 10.0f});
        for (Vertex& v : wing.vertices) v.pz -= std::fabs(v.px) * 0.35f;
        const auto base = static_cast<unsigned>(wings.vertices.size());
        wings.vertices.insert(wings.vertices.end(), wing.vertices.begin(), wing.vertices.end());
        for (const unsigned i : wing.indices) wings.indices.push_back(base + i);
    }
    // A box mirrored in x turns its faces inside out: flip the left wing's triangles back.
    for (size_t i = 36; i + 2 < wings.indices.size(); i += 3) std::swap(wings.indices[i + 1], wings.indices[i + 2]);
    body.push_back(wings);
    body.push_back(Box("fin", {-3.0f, 10.0f, -85.0f}, {3.0f, 48.0f, -40.0f}));
    return body;
}

// A spherical cap around +z of the shell's radius: one of the five shield shells.
Mesh ShieldShell()
{
    Mesh shell{"shell", {}, {}};
    AddSurface(shell, SHELL_SLICES, SHELL_STACKS, [](float s, float t) {
        // Stops just short of the pole, where the slopes give no normal.
        const float around = 2.0f * PI * s, from = SHELL_HALF_ANGLE * (1.0f - t) + SHELL_POLE_GAP;
        return Point{SHELL_RADIUS * std::sin(from) * std::cos(around), SHELL_RADIUS * std::sin(from) * std::sin(around),
                     SHELL_RADIUS * std::cos(from)};
    });
    return shell;
}

// A flat annulus in the x-y plane facing +z.
Mesh NavRing()
{
    Mesh ring{"navring", {}, {}};
    AddGrid(ring, NAV_RING_SEGMENTS, 1, [](float s, float t) {
        const float a = 2.0f * PI * s, r = NAV_RING_INNER + (NAV_RING_OUTER - NAV_RING_INNER) * t;
        return MakeVertex(r * std::cos(a), r * std::sin(a), 0.0f, 0, 0, 1, s, t);
    });
    return ring;
}

// An outline (counter-clockwise, star-shaped from its first corner) in the x-z plane,
// extruded 0.2 along y, pointing +z: the arrows turn their +z towards what they point at.
Mesh Extruded(const std::string& name, const std::vector<std::pair<float, float>>& outline)
{
    Mesh mesh{name, {}, {}};
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The outward normal of an edge of a counter-clockwise outline in (x, z) is (dz, -dx).
        const auto [x0, z0] = outline[i];
        const auto [x1, z1] = outline[(i + 1) % n];
        const float nx = z1 - z0, nz = x0 - x1;
        const auto a = static_cast<unsigned>(mesh.vertices.size());
        mesh.vertices.push_back(MakeVertex(x0, -0.1f, z0, nx, 0, nz, 0, 0));
        mesh.vertices.push_back(MakeVertex(x0, 0.1f, z0, nx, 0, nz, 0, 1));
        mesh.vertices.push_back(MakeVertex(x1, 0.1f, z1, nx, 0, nz, 1, 1));
        mesh.vertices.push_back(MakeVertex(x1, -0.1f, z1, nx, 0, nz, 1, 0));
        AddQuad(mesh, a, a + 1, a + 2, a + 3);
    }
    for (const float side : {1.0f, -1.0f})
    {
        const auto first = static_cast<unsigned>(mesh.vertices.size());
        for (const auto& [x, z] : outline)
            mesh.vertices.push_back(MakeVertex(x, 0.1f * side, z, 0, side, 0, 0.5f + x, 0.5f + z));
        for (unsigned i = 1; i + 1 < n; ++i)
        {
            if (side > 0) mesh.indices.insert(mesh.indices.end(), {first, first + i + 1, first + i});
            else mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
        }
    }
    return mesh;
}

// The large navigation arrow: a head and a shaft, 1 long.
Mesh NavArrow()
{
    return Extruded(
        "navarrow",
        {{0.0f, 0.5f}, {-0.3f, 0.05f}, {-0.1f, 0.05f}, {-0.1f, -0.5f}, {0.1f, -0.5f}, {0.1f, 0.05f}, {0.3f, 0.05f}});
}

// A navigation mark: a chevron, 1 long. Its outline is convex in halves, so it is made of two.
Mesh NavMark()
{
    Mesh left = Extruded("navmark", {{0.0f, 0.5f}, {-0.5f, -0.3f}, {-0.35f, -0.5f}, {0.0f, 0.15f}});
    const Mesh right = Extruded("navmark", {{0.0f, 0.5f}, {0.0f, 0.15f}, {0.35f, -0.5f}, {0.5f, -0.3f}});
    const auto base = static_cast<unsigned>(left.vertices.size());
    left.vertices.insert(left.vertices.end(), right.vertices.begin(), right.vertices.end());
    for (const unsigned i : right.indices) left.indices.push_back(base + i);
    return left;
}

// A bar of length 1 from x = 0 towards -x (the screen's right seen from the chase camera), so
// that its x scale is its length.
Mesh Bar() { return Box("bar", {-1.0f, -0.5f, -0.5f}, {0.0f, 0.5f, 0.5f}); }

// [SECTION] Engine and weapons

// The pose that turns a node by angle about an axis through the hinge point.
Pose Hinged(aiVector3D hinge, aiVector3D axis, float angle)
{
    const aiQuaternion turn(axis, angle);
    return Pose{hinge - turn.Rotate(hinge), turn};
}

// The pose that scales a node across the z axis (the nozzle's axis), leaving z alone.
Pose Widened(float factor) { return Pose{aiVector3D(), aiQuaternion(), aiVector3D(factor, factor, 1.0f)}; }

// The engine block behind the body: a housing, a hexagonal nozzle, two side flaps (they open
// to boost) and flaps above and below (they tilt to strafe).
std::vector<Mesh> EngineMeshes()
{
    Mesh nozzle{"nozzle", {}, {}};
    const auto corners = PolygonCorners(6, 16.0f);
    AddPrismWalls(nozzle, corners, -140.0f, -112.0f, false);
    AddCap(nozzle, corners, -140.0f, false);
    return {Box("housing", {-34.0f, -16.0f, -115.0f}, {34.0f, 16.0f, -84.0f}),
            nozzle,
            Box("flapLeft", {34.0f, -12.0f, -130.0f}, {38.0f, 12.0f, -98.0f}),
            Box("flapRight", {-38.0f, -12.0f, -130.0f}, {-34.0f, 12.0f, -98.0f}),
            Box("flapTop", {-30.0f, 16.0f, -130.0f}, {30.0f, 20.0f, -100.0f}),
            Box("flapBottom", {-30.0f, -20.0f, -130.0f}, {30.0f, -16.0f, -100.0f})};
}

using PoseAt = std::function<Pose(float)>;

// The side flaps' opening at each t of an animation: open(t) in 0..1 of FLAP_OPEN.
std::vector<PoseAt> SideFlaps(const std::function<float(float)>& open)
{
    const aiVector3D up(0, 1, 0);
    return {[=](float t) {
                return Hinged({36, 0, -98}, up, -FLAP_OPEN * open(t));
            },
            [=](float t) {
                return Hinged({-36, 0, -98}, up, FLAP_OPEN * open(t));
            }};
}

// The top and bottom flaps tilted by tilt(t) radians (positive lifts their trailing edges).
std::vector<PoseAt> TiltFlaps(const std::function<float(float)>& tilt)
{
    const aiVector3D side(1, 0, 0);
    return {[=](float t) {
                return Hinged({0, 18, -100}, side, tilt(t));
            },
            [=](float t) {
                return Hinged({0, -18, -100}, side, tilt(t));
            }};
}

aiAnimation* FlapAnimation(const std::string& name, int frames, const std::function<float(float)>& open,
                           const std::function<float(float)>& nozzle)
{
    std::vector<PoseAt> poses = SideFlaps(open);
    poses.push_back([=](float t) { return Widened(nozzle(t)); });
    return BakeAnimation(name, frames, {"flapLeft", "flapRight", "nozzle"}, poses);
}

aiAnimation* StrafeAnimation(const std::string& name, float from, float to)
{
    return BakeAnimation(name, STRAFE_FRAMES, {"flapTop", "flapBottom"},
                         TiltFlaps([=](float t) { return from + (to - from) * Eased(t); }));
}

// The engine and the eight animations the flight code plays by name.
std::unique_ptr<aiScene> EngineScene()
{
    std::unique_ptr<aiScene> scene = SceneOfMeshes("engine", EngineMeshes());
    const float wide = NOZZLE_BOOST_SCALE - 1.0f;
    aiAnimation* idle = BakeAnimation("Idle", IDLE_FRAMES, {"nozzle"}, {[](float t) {
                                          // A sixth of a turn: the hexagon is back on itself, so the loop is seamless.
                                          return Pose{aiVector3D(), aiQuaternion(aiVector3D(0, 0, 1), PI / 3.0f * t)};
                                      }});
    aiAnimation* boostOpen = FlapAnimation(
        "Boost_O", BOOST_FRAMES, [](float t) { return Eased(t); }, [=](float t) { return 1.0f + wide * Eased(t); });
    aiAnimation* boostClose = FlapAnimation(
        "Boost_C", BOOST_FRAMES, [](float t) { return 1.0f - Eased(t); },
        [=](float t) { return 1.0f + wide * (1.0f - Eased(t)); });
    // Braking snaps the flaps shut past closed and lets them settle back.
    aiAnimation* brake = FlapAnimation(
        "Brake", BRAKE_FRAMES,
        [](float t) {
            const float shut = 1.0f - Eased(std::min(1.0f, t * 1.6f));
            return shut - FLAP_OVERSHOOT / FLAP_OPEN * std::sin(PI * t) * (1.0f - shut);
        },
        [=](float t) { return 1.0f + wide * (1.0f - Eased(t)); });
    AddAnimations(*scene,
                  {idle, boostOpen, boostClose, brake, StrafeAnimation("StrafeUp_O", 0.0f, FLAP_TILT),
                   StrafeAnimation("StrafeUp_C", FLAP_TILT, 0.0f), StrafeAnimation("StrafeDown_O", 0.0f, -FLAP_TILT),
                   StrafeAnimation("StrafeDown_C", -FLAP_TILT, 0.0f)});
    return scene;
}

// Barrels of a weapon: boxes along z from (x, y), length and half thickness each.
struct Barrel
{
    float x, y, length, half;
};

// A weapon model: its barrels as one node "barrels", and "Docking": the barrels slide
// forward out of the wing and turn a quarter about their own axis into place.
std::unique_ptr<aiScene> WeaponScene(const std::string& name, const std::vector<Barrel>& barrels)
{
    Mesh mesh{"barrels", {}, {}};
    for (const Barrel& b : barrels)
    {
        const Mesh box =
            Box("barrel", {b.x - b.half, b.y - b.half, -20.0f}, {b.x + b.half, b.y + b.half, b.length - 20.0f});
        const auto base = static_cast<unsigned>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), box.vertices.begin(), box.vertices.end());
        for (const unsigned i : box.indices) mesh.indices.push_back(base + i);
    }
    std::unique_ptr<aiScene> scene = SceneOfMeshes(name, {mesh});
    AddAnimations(*scene, {BakeAnimation("Docking", DOCKING_FRAMES, {"barrels"}, {[](float t) {
                                             const float left = 1.0f - Eased(t);
                                             return Pose{aiVector3D(0, 0, -DOCKING_TRAVEL * left),
                                                         aiQuaternion(aiVector3D(0, 0, 1), 0.5f * PI * left)};
                                         }})});
    return scene;
}

// Twin barrels under the wings; three prongs; a wide short emitter; five short barrels in a fan.
const std::vector<Barrel> MACHINE_GUN = {{70, -8, 90, 3}, {-70, -8, 90, 3}};
const std::vector<Barrel> CHAIN_LIGHTNING = {{60, -10, 70, 4}, {0, -26, 100, 4}, {-60, -10, 70, 4}};
const std::vector<Barrel> SHOCK_WAVE = {{0, -30, 50, 14}};
const std::vector<Barrel> SHOT_GUN = {
    {50, -10, 40, 3}, {25, -14, 50, 3}, {0, -16, 60, 3}, {-25, -14, 50, 3}, {-50, -10, 40, 3}};

// [SECTION] Textures

constexpr Rgba CLEAR{0, 0, 0, 0};
constexpr Rgba WHITE{255, 255, 255, 255};

// Coverage of a stroke of half width w at distance d: 1 inside, fading over a pixel.
float Stroke(float d, float w) { return std::clamp(w - d + 0.5f, 0.0f, 1.0f); }

Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, Byte(a * c.a / 255.0f)}; }

// The target marker: four corner brackets, white (the billboard tints it).
Image TargetMarker()
{
    Image image(CELL, CELL, 4);
    image.Fill([](float x, float y) {
        const float dx = std::fabs(x - CELL / 2.0f), dy = std::fabs(y - CELL / 2.0f);
        const bool corner = (dx > 18.0f && dy > 26.0f) || (dy > 18.0f && dx > 26.0f);
        const bool edge = dx < 30.0f && dy < 30.0f && (dx > 26.0f || dy > 26.0f);
        return corner && edge ? WHITE : CLEAR;
    });
    return image;
}

// The weapon glyphs, centred on (0, 0) in a cell of half size h: how much of the point is ink.
// 0 machine gun (two bullets), 1 chain lightning (a zigzag), 2 shock wave (two arcs),
// 3 scattershot (a fan of dots), 4 homing missiles (a swirl), 5 locked (a padlock).
float Glyph(int glyph, float x, float y, float h)
{
    const float u = x / h, v = y / h, w = 0.09f;
    switch (glyph)
    {
    case 0:
        return std::max(Stroke(std::hypot(u + 0.25f, std::max(0.0f, std::fabs(v) - 0.35f)) * h, w * h),
                        Stroke(std::hypot(u - 0.25f, std::max(0.0f, std::fabs(v) - 0.35f)) * h, w * h));
    case 1:
    {
        const float zig = std::fabs(std::fmod(v + 10.0f, 0.5f) - 0.25f) * 2.0f - 0.25f;
        return std::fabs(v) < 0.6f ? Stroke(std::fabs(u - zig) * h, w * h) : 0.0f;
    }
    case 2:
    {
        const float r = std::hypot(u, v + 0.5f);
        const bool up = v < 0.4f && std::fabs(u) < 0.7f;
        return up ? std::max(Stroke(std::fabs(r - 0.5f) * h, w * h), Stroke(std::fabs(r - 0.85f) * h, w * h)) : 0.0f;
    }
    case 3:
    {
        float ink = 0.0f;
        for (int i = -2; i <= 2; ++i)
        {
            const float a = i * 0.35f;
            ink = std::max(ink, Stroke(std::hypot(u - 0.55f * std::sin(a), v + 0.55f * std::cos(a)) * h, 0.12f * h));
        }
        return ink;
    }
    case 4:
    {
        const float r = std::hypot(u, v), a = std::atan2(v, u);
        const float spiral = std::fabs(std::fmod(r * 6.0f - a + 20.0f * PI, 2.0f * PI) - PI);
        return r < 0.7f ? Stroke(spiral * r * h / 6.0f, w * h * 0.6f) : 0.0f;
    }
    default:
    {
        const bool shackle = v < 0.0f && Stroke(std::fabs(std::hypot(u, v) - 0.3f) * h, w * h) > 0.0f;
        const bool block = std::fabs(u) < 0.45f && v > 0.0f && v < 0.6f;
        return shackle || block ? 1.0f : 0.0f;
    }
    }
}

// The crosshair: one cell per weapon label, a ring with the weapon's glyph inside, white.
Image Crosshair()
{
    Image image(CELL * 4, CELL, 4);
    image.Fill([](float x, float y) {
        const int cell = static_cast<int>(x) / CELL;
        const float cx = x - cell * CELL - CELL / 2.0f, cy = y - CELL / 2.0f;
        const float ring = Stroke(std::fabs(std::hypot(cx, cy) - 28.0f), 1.5f);
        return WithAlpha(WHITE, std::max(ring, Glyph(cell, cx, cy, 18.0f)));
    });
    return image;
}

// Each weapon's colour on the label and the wheel.
constexpr Rgba WEAPON_COLOURS[] = {{255, 200, 60, 255}, {120, 180, 255, 255}, {120, 255, 160, 255},
                                   {255, 120, 90, 255}, {220, 140, 255, 255}, {150, 150, 150, 255}};

// The weapon label: one row per weapon (machine gun, chain lightning, shock wave, scattershot):
// a dark plate with a stripe and the weapon's glyph in its colour.
Image WeaponLabel()
{
    Image image(LABEL_W, LABEL_H * 4, 4);
    image.Fill([](float x, float y) {
        const int row = static_cast<int>(y) / LABEL_H;
        const float cy = y - row * LABEL_H - LABEL_H / 2.0f;
        const Rgba colour = WEAPON_COLOURS[row];
        const float ink = Glyph(row, x - 40.0f, cy, 24.0f);
        if (ink > 0.0f) return Mix(Rgba{20, 24, 34, 220}, colour, ink);
        if (x > 80.0f && x < 240.0f && std::fabs(cy) < 6.0f) return colour;
        return std::fabs(cy) < 28.0f ? Rgba{20, 24, 34, 200} : CLEAR;
    });
    return image;
}

// The weapon wheel: the top row holds the icons (homing missiles, chain lightning, shock wave,
// scattershot, locked), the row below the same icons hovered: brighter, on a light disc.
Image WeaponWheel()
{
    constexpr int GLYPHS[] = {4, 1, 2, 3, 5};
    constexpr int COLOURS[] = {4, 1, 2, 3, 5};
    Image image(WHEEL_CELL * 5, WHEEL_CELL * 2, 4);
    image.Fill([&](float x, float y) {
        const int column = static_cast<int>(x) / WHEEL_CELL, row = static_cast<int>(y) / WHEEL_CELL;
        const float cx = x - column * WHEEL_CELL - WHEEL_CELL / 2.0f, cy = y - row * WHEEL_CELL - WHEEL_CELL / 2.0f;
        const float r = std::hypot(cx, cy);
        const bool hovered = row == 1;
        const Rgba colour = WEAPON_COLOURS[COLOURS[column]];
        const float ink = Glyph(GLYPHS[column], cx, cy, 40.0f);
        const Rgba disc = hovered ? Rgba{70, 80, 100, 230} : Rgba{20, 24, 34, 200};
        if (r > 58.0f) return CLEAR;
        if (r > 52.0f) return hovered ? WHITE : colour;
        return Mix(disc, hovered ? WHITE : colour, ink);
    });
    return image;
}

// A horizontal soft-edged strip in one colour: the bars and their backs.
Image BarStrip(Rgba colour)
{
    Image image(64, 16, 4);
    image.Fill([colour](float, float y) {
        const float edge = std::min(y, 16.0f - y) / 3.0f;
        return WithAlpha(colour, std::clamp(edge, 0.0f, 1.0f));
    });
    return image;
}

// The shield shell: a hexagonal grid, cyan, faint between the lines.
Image ShieldGrid()
{
    Image image(128, 128, 4);
    image.Fill([](float x, float y) {
        const float u = x / 16.0f, v = y / 16.0f * 1.1547f;
        const float a = std::fabs(std::fmod(u + v * 0.5f + 100.0f, 1.0f) - 0.5f);
        const float b = std::fabs(std::fmod(v + 100.0f, 1.0f) - 0.5f);
        const float c = std::fabs(std::fmod(u - v * 0.5f + 100.0f, 1.0f) - 0.5f);
        const float line = std::min({a, b, c});
        return Rgba{120, 220, 255, Byte(0.25f + 0.75f * Stroke(line * 16.0f, 0.8f))};
    });
    return image;
}

// The damage overlay: red, clear in the middle and strong at the edges.
Image DamageVignette()
{
    Image image(256, 144, 4);
    image.Fill([](float x, float y) {
        const float u = (x - 128.0f) / 128.0f, v = (y - 72.0f) / 72.0f;
        return Rgba{220, 20, 10, Byte(std::clamp((u * u + v * v) * 0.8f - 0.2f, 0.0f, 1.0f))};
    });
    return image;
}

// The mission-end banner: a dark band with gold edges.
Image Banner()
{
    Image image(512, 128, 4);
    image.Fill([](float, float y) {
        const float edge = std::min(y, 128.0f - y);
        if (edge < 6.0f) return Rgba{240, 190, 70, 255};
        return Rgba{16, 18, 30, 220};
    });
    return image;
}

// The navigation ring's texture: white, its v running across the ring's band. Only a thin
// line along the middle is bright, fading to clear at both edges, so the ring reads as a
// faint line around the ship and never as a solid band, whatever the colour and opacity
// the weapon energy gives it.
Image NavRingLine()
{
    Image image(4, 32, 4);
    image.Fill([](float, float y) {
        const float v = (y - 16.0f) / 16.0f;
        return Rgba{255, 255, 255, Byte(0.6f * std::exp(-v * v * 9.0f))};
    });
    return image;
}

// A soft glow, long in x: the banner's shine and its running lights.
Image Glow(int width, int height)
{
    Image image(width, height, 4);
    image.Fill([=](float x, float y) {
        const float u = (x - width / 2.0f) / (width / 2.0f), v = (y - height / 2.0f) / (height / 2.0f);
        return Rgba{255, 250, 230, Byte(std::exp(-(u * u + v * v) * 4.0f))};
    });
    return image;
}

// A round interface icon: a disc of one colour with a glyph (a cross for the hull, a bolt
// for the energy).
Image Icon(Rgba colour, bool bolt)
{
    Image image(CELL, CELL, 4);
    image.Fill([=](float x, float y) {
        const float cx = x - CELL / 2.0f, cy = y - CELL / 2.0f;
        if (std::hypot(cx, cy) > 28.0f) return CLEAR;
        const bool ink = bolt ? Glyph(1, cx, cy, 24.0f) > 0.5f : (std::fabs(cx) < 5.0f || std::fabs(cy) < 5.0f);
        return ink ? WHITE : colour;
    });
    return image;
}
} // namespace

// [SECTION] Entry

void GenerateShipKit(const std::string& assetRoot)
{
    const std::string models = assetRoot + "models/";
    WriteAsset(models + "Character_Body.obj", ToObj(Body()));
    WriteAsset(models + "Character_ShieldShell.obj", ToObj({ShieldShell()}));
    WriteAsset(models + "Character_NavRing.obj", ToObj({NavRing()}));
    WriteAsset(models + "Character_NavArrow.obj", ToObj({NavArrow()}));
    WriteAsset(models + "Character_NavMark.obj", ToObj({NavMark()}));
    WriteAsset(models + "Character_Bar.obj", ToObj({Bar()}));
    const auto fbx = [&](const std::string& file, const std::unique_ptr<aiScene>& scene) {
        const std::string text = ToFbx(*scene, file);
        if (!text.empty()) WriteAsset(models + file, text);
    };
    fbx("Character_Engine.fbx", EngineScene());
    fbx("Weapon_MachineGun.fbx", WeaponScene("machinegun", MACHINE_GUN));
    fbx("Weapon_ChainLightningGun.fbx", WeaponScene("chainlightning", CHAIN_LIGHTNING));
    fbx("Weapon_ShockWaveGun.fbx", WeaponScene("shockwave", SHOCK_WAVE));
    fbx("Weapon_ShotGun.fbx", WeaponScene("shotgun", SHOT_GUN));

    const std::string textures = assetRoot + "textures/";
    WriteImage(textures + "UI_Nebulus.png", TargetMarker());
    WriteImage(textures + "UI_Crosshair.png", Crosshair());
    WriteImage(textures + "UI_WeaponLabel.png", WeaponLabel());
    WriteImage(textures + "UI_WeaponWheel.png", WeaponWheel());
    WriteImage(textures + "UI_BarHealth.png", BarStrip({230, 60, 50, 255}));
    WriteImage(textures + "UI_BarEnergy.png", BarStrip({250, 210, 60, 255}));
    WriteImage(textures + "UI_BarShield.png", BarStrip({80, 170, 255, 255}));
    WriteImage(textures + "UI_BarBack.png", BarStrip({30, 34, 44, 180}));
    WriteImage(textures + "Character_Shield.png", ShieldGrid());
    WriteImage(textures + "Character_NavRing.png", NavRingLine());
    WriteImage(textures + "UI_DamageFeedback.png", DamageVignette());
    WriteImage(textures + "UI_VictoryBanner.png", Banner());
    WriteImage(textures + "UI_ShinyLight.png", Glow(256, 64));
    WriteImage(textures + "UI_RunningLight.png", Glow(64, 64));
    WriteImage(textures + "UI_UnitVital.png", Icon({200, 50, 40, 230}, false));
    WriteImage(textures + "UI_UnitEnergy.png", Icon({200, 160, 30, 230}, true));
}
