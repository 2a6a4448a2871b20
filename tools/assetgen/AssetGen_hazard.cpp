// The level hazards' models: the proximity bomb, a studded ball whose animation "Activate"
// drives its studs out and swells its core as the fuse runs, and the exploding asteroid's
// lumpy rock, big in model units so that its burst, sized by its scale, fits it.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AssetGen.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr int BALL_SLICES = 24;
constexpr int BALL_STACKS = 12;
constexpr int BOMB_ACTIVATE_FRAMES = 360; // At the bomb's half speed, a 12 s fuse
constexpr float STUD_TRAVEL = 0.25f;      // How far each stud slides out while armed, model units
constexpr float CORE_SWELL = 0.3f;        // The core grows by this share by the fuse's end
constexpr float ROCK_RADIUS = 50.0f;      // The rock's mean radius, model units
constexpr float ROCK_LUMPS = 0.18f;       // Share of the radius its lumps rise and fall

// A ball of the radius around the origin whose radius at each direction is scaled by bump.
// The normals are the directions: the lumps are gentle enough to light as a round rock.
Mesh Ball(const std::string& name, float radius, const std::function<float(float, float, float)>& bump)
{
    Mesh mesh{name, {}, {}};
    AddGrid(mesh, BALL_SLICES, BALL_STACKS, [&](float s, float t) {
        const float around = 2.0f * PI * s, down = PI * (1.0f - t);
        const float x = std::sin(down) * std::cos(around), y = std::sin(down) * std::sin(around);
        const float z = std::cos(down);
        const float r = radius * bump(x, y, z);
        return MakeVertex(r * x, r * y, r * z, x, y, z, s, t);
    });
    return mesh;
}

// The six studs on the axes, each a small box resting on the core.
std::vector<Mesh> Studs()
{
    constexpr float AXES[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Mesh> studs;
    for (int i = 0; i < 6; ++i)
    {
        const float* a = AXES[i];
        const auto corner = [a](float along, float across) {
            return Point{a[0] ? a[0] * along : across, a[1] ? a[1] * along : across, a[2] ? a[2] * along : across};
        };
        Point lo = corner(0.4f, -0.08f), hi = corner(0.62f, 0.08f);
        if (lo.x > hi.x) std::swap(lo.x, hi.x);
        if (lo.y > hi.y) std::swap(lo.y, hi.y);
        if (lo.z > hi.z) std::swap(lo.z, hi.z);
        studs.push_back(Box("stud" + std::to_string(i), lo, hi));
    }
    return studs;
}

// Slow at first, fast at the end, like the beep.
float Quickening(float t) { return t * t; }

std::unique_ptr<aiScene> BombScene()
{
    std::vector<Mesh> meshes = {Ball("core", 0.45f, [](float, float, float) { return 1.0f; })};
    for (Mesh& stud : Studs()) meshes.push_back(std::move(stud));
    std::unique_ptr<aiScene> scene = SceneOfMeshes("bomb", meshes);
    std::vector<std::string> nodes;
    std::vector<std::function<Pose(float)>> poses;
    for (const Mesh& mesh : meshes) nodes.push_back(mesh.name);
    poses.push_back([](float t) {
        const float s = 1.0f + CORE_SWELL * Quickening(t);
        return Pose{aiVector3D(), aiQuaternion(), aiVector3D(s, s, s)};
    });
    constexpr float AXES[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& a : AXES)
    {
        const aiVector3D out(a[0] * STUD_TRAVEL, a[1] * STUD_TRAVEL, a[2] * STUD_TRAVEL);
        poses.push_back([out](float t) { return Pose{out * Quickening(t), aiQuaternion()}; });
    }
    AddAnimations(*scene, {BakeAnimation("Activate", BOMB_ACTIVATE_FRAMES, nodes, poses)});
    return scene;
}

// Lumps from a few crossing waves: smooth, the same every build.
float Lumps(float x, float y, float z)
{
    return 1.0f + ROCK_LUMPS * (0.5f * std::sin(3.0f * x + 1.0f) * std::cos(2.0f * y) +
                                0.3f * std::sin(4.0f * z + 2.0f) + 0.2f * std::cos(5.0f * x * y));
}
} // namespace

void GenerateHazardModels(const std::string& assetRoot)
{
    const std::string folder = assetRoot + "models/";
    const std::string bomb = ToFbx(*BombScene(), "Bomb.fbx");
    if (!bomb.empty()) WriteAsset(folder + "Bomb.fbx", bomb);
    WriteAsset(folder + "ExplodingRock.obj", ToObj({Ball("rock", ROCK_RADIUS, Lumps)}));
}
