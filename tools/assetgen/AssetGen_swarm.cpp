// The swarm's and the hazards test level's models and textures: the swarm member (a small
// dart pointing along +z), a lumpy rock for the tumbling asteroids, the transfer stream's
// mote (an octahedron), the boundary's warning sign and the plain white quad texture the red
// flash tints. The warp streaks are stretched copies of "Cylinder.obj".
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int ROCK_COLUMNS = 24; // Around
constexpr int ROCK_ROWS = 16;    // Pole to pole
constexpr int SIGN_WIDTH = 512;  // Pixels; the sign is drawn 406 x 144 on the reference screen
constexpr int SIGN_HEIGHT = 182;
constexpr int WHITE_SIZE = 16;

void WriteModel(const std::string& path, const std::string& data)
{
    if (!WriteIfChanged(path, data)) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
}

Vertex Flat(Point p, Point n) { return MakeVertex(p.x, p.y, p.z, n.x, n.y, n.z, 0.5f + p.x, 0.5f + p.y); }

// One flat triangle a, b, c (counter-clockwise seen from outside).
void AddFacet(Mesh& mesh, Point a, Point b, Point c)
{
    const Point u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    const Point n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const unsigned first = static_cast<unsigned>(mesh.vertices.size());
    for (const Point& p : {a, b, c}) mesh.vertices.push_back(Flat(p, n));
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
}

// A four-sided dart, nose at z = 0.5, tail fins spread wide and flat.
Mesh SwarmMember()
{
    Mesh mesh{"swarm_member", {}, {}};
    const Point nose{0.0f, 0.0f, 0.5f}, left{-0.35f, 0.0f, -0.4f}, right{0.35f, 0.0f, -0.4f};
    const Point top{0.0f, 0.12f, -0.3f}, bottom{0.0f, -0.12f, -0.3f};
    AddFacet(mesh, nose, left, top);
    AddFacet(mesh, nose, top, right);
    AddFacet(mesh, nose, bottom, left);
    AddFacet(mesh, nose, right, bottom);
    AddFacet(mesh, left, bottom, top);
    AddFacet(mesh, right, top, bottom);
    return mesh;
}

// A sphere of radius about 0.5 with low bumps, the same every run. The normals are the
// sphere's: the bumps are low enough for the light not to tell.
Mesh Rock()
{
    Mesh mesh{"rock", {}, {}};
    AddGrid(mesh, ROCK_COLUMNS, ROCK_ROWS, [](float s, float t) {
        const float around = 2.0f * PI * s, down = PI * (1.0f - t);
        const float x = std::sin(down) * std::cos(around), y = std::sin(down) * std::sin(around);
        const float z = std::cos(down);
        const float bump = 1.0f + 0.12f * std::sin(3.0f * around) * std::sin(2.0f * down) +
                           0.08f * std::cos(5.0f * around + 1.3f) * std::sin(3.0f * down);
        const float r = 0.5f * bump;
        return MakeVertex(r * x, r * y, r * z, x, y, z, s, t);
    });
    return mesh;
}

// An octahedron of radius 0.5.
Mesh Mote()
{
    Mesh mesh{"mote", {}, {}};
    const Point px{0.5f, 0, 0}, nx{-0.5f, 0, 0}, py{0, 0.5f, 0}, ny{0, -0.5f, 0}, pz{0, 0, 0.5f}, nz{0, 0, -0.5f};
    AddFacet(mesh, px, py, pz);
    AddFacet(mesh, py, nx, pz);
    AddFacet(mesh, nx, ny, pz);
    AddFacet(mesh, ny, px, pz);
    AddFacet(mesh, py, px, nz);
    AddFacet(mesh, nx, py, nz);
    AddFacet(mesh, ny, nx, nz);
    AddFacet(mesh, px, ny, nz);
    return mesh;
}

// The warning triangle (apex up) centred at cx, cy, of half height h and border width w:
// 1 on the border and the exclamation mark, 0 elsewhere.
bool InTriangle(float u, float v) { return v >= -1.0f && v <= 1.0f && std::fabs(u) <= 0.6f * (v + 1.0f); }

float TriangleInk(float x, float y, float cx, float cy, float h, float w)
{
    const float u = (x - cx) / h, v = (y - cy) / h; // v grows downwards
    if (!InTriangle(u, v)) return 0.0f;
    const float inset = w / h;
    const float fromSide = (0.6f * (v + 1.0f) - std::fabs(u)) / std::sqrt(1.36f);
    const bool border = std::fmin(fromSide, 1.0f - v) < inset;
    const bool bar = std::fabs(u) < 0.07f && v > -0.35f && v < 0.45f;
    const bool dot = std::fabs(u) < 0.07f && v > 0.6f && v < 0.8f;
    return border || bar || dot ? 1.0f : 0.0f;
}

void WarningSign(const std::string& path)
{
    Image image(SIGN_WIDTH, SIGN_HEIGHT, 4);
    const Rgba amber{255, 190, 40, 255}, red{200, 20, 20, 235}, dark{30, 0, 0, 235};
    image.Fill([&](float x, float y) {
        const bool frame = x < 8 || y < 8 || x > SIGN_WIDTH - 8 || y > SIGN_HEIGHT - 8;
        const bool stripe = std::fmod(x + y, 48.0f) < 24.0f && (y < 26 || y > SIGN_HEIGHT - 26);
        if (frame || stripe) return amber;
        const float ink = TriangleInk(x, y, SIGN_WIDTH / 2.0f, SIGN_HEIGHT / 2.0f + 6.0f, 58.0f, 7.0f);
        return ink > 0.0f ? amber : (std::fabs(x - SIGN_WIDTH / 2.0f) < 140.0f ? dark : red);
    });
    WriteImage(path, image);
}
} // namespace

void GenerateSwarmKit(const std::string& assetRoot)
{
    const std::string models = assetRoot + "models/";
    WriteModel(models + "SwarmMember.obj", ToObj({SwarmMember()}));
    WriteModel(models + "Rock.obj", ToObj({Rock()}));
    WriteModel(models + "TransferMote.obj", ToObj({Mote()}));
    WarningSign(assetRoot + "textures/UI_Warning.png");
    Image white(WHITE_SIZE, WHITE_SIZE, 4);
    white.Fill([](float, float) { return Rgba{255, 255, 255, 255}; });
    WriteImage(assetRoot + "textures/WhiteBG.png", white);
}
