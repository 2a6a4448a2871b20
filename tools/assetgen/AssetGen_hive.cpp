// The hive boss's kit:
// - "HiveBoss.fbx": a lumpy hive ball (radius about 500) under a crown of six plates, with
//   "Activate": the plates fold open and the ball throbs. The boss rises for as long as it
//   plays, so it is long enough for the rise to reach its top at a low frame rate.
// - "HiveBoss_Collision.obj": a coarse ball of the same size, whose points the drawn model
//   takes over so its bounds fit what is hit;
// - "HiveGun.obj" (a blunt barrel on +z) and "HiveBeam.obj" (a flat emitter dish) for the
//   weapon parts;
// - "EMPBall.obj", a smooth ball of radius 1 for the EMP blast.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AssetGen.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr float HIVE_RADIUS = 500.0f; // Model units; the boss's scale of 3 makes it 1500
constexpr int HIVE_COLUMNS = 28;      // Around
constexpr int HIVE_ROWS = 18;         // Pole to pole
constexpr int COLLISION_FACETS = 8;   // The coarse ball
constexpr int PLATES = 6;             // The crown
constexpr int ACTIVATE_FRAMES = 2400; // 40 s at speed 1: the rise's 131 frames fit at 3.3 fps

// A ball of that radius whose surface swells in cells, like comb.
Mesh HiveBall(const std::string& name, int columns, int rows, float radius, float lumps)
{
    Mesh mesh{name, {}, {}};
    AddGrid(mesh, columns, rows, [radius, lumps](float s, float t) {
        const float around = 2.0f * PI * s, down = PI * (1.0f - t);
        const float x = std::sin(down) * std::cos(around), y = std::cos(down);
        const float z = std::sin(down) * std::sin(around);
        const float r = radius * (1.0f + lumps * std::sin(6.0f * around) * std::sin(5.0f * down));
        return MakeVertex(r * x, r * y, r * z, x, y, z, s, t);
    });
    return mesh;
}

// A curved plate over the top of the ball, turned about y to its place in the crown.
Mesh Plate(int index)
{
    Mesh plate{"plate" + std::to_string(index), {}, {}};
    const float turn = 2.0f * PI * static_cast<float>(index) / PLATES;
    AddSurface(plate, 6, 6, [turn](float s, float t) {
        const float around = turn + (s - 0.5f) * (2.0f * PI / PLATES) * 0.8f;
        const float down = 0.15f * PI + 0.35f * PI * t;
        const float r = HIVE_RADIUS * 1.12f;
        return Point{r * std::sin(down) * std::cos(around), r * std::cos(down), r * std::sin(down) * std::sin(around)};
    });
    return plate;
}

std::unique_ptr<aiScene> HiveScene()
{
    std::vector<Mesh> meshes = {HiveBall("hive", HIVE_COLUMNS, HIVE_ROWS, HIVE_RADIUS, 0.06f)};
    std::vector<std::string> nodes = {"hive"};
    std::vector<std::function<Pose(float)>> poses = {[](float t) {
        Pose pose;
        const float s = 1.0f + 0.05f * std::sin(12.0f * PI * t);
        pose.scaling = aiVector3D(s, s, s);
        return pose;
    }};
    for (int i = 0; i < PLATES; ++i)
    {
        meshes.push_back(Plate(i));
        nodes.push_back(meshes.back().name);
        const float turn = 2.0f * PI * static_cast<float>(i) / PLATES;
        // Each plate tips outwards about the horizontal axis across its own middle.
        poses.push_back([turn](float t) {
            Pose pose;
            const aiVector3D axis(-std::sin(turn), 0.0f, std::cos(turn));
            pose.rotation = aiQuaternion(axis, 0.6f * std::min(1.0f, 2.0f * t));
            return pose;
        });
    }
    std::unique_ptr<aiScene> scene = SceneOfMeshes("HiveBoss", meshes);
    AddAnimations(*scene, {BakeAnimation("Activate", ACTIVATE_FRAMES, nodes, poses)});
    return scene;
}

Mesh Gun()
{
    Mesh gun{"gun", {}, {}};
    const auto corners = PolygonCorners(10, 0.3f);
    AddPrismWalls(gun, corners, -0.5f, 0.5f, true);
    AddCap(gun, corners, 0.5f, true);
    AddCap(gun, corners, -0.5f, false);
    return gun;
}

Mesh Dish()
{
    Mesh dish{"dish", {}, {}};
    AddSurface(dish, 12, 3, [](float s, float t) {
        const float around = 2.0f * PI * s, r = 0.05f + 0.45f * t;
        return Point{r * std::cos(around), r * std::sin(around), 0.2f * t * t};
    });
    return dish;
}
} // namespace

void GenerateHiveKit(const std::string& assetRoot)
{
    const std::string models = assetRoot + "models/";
    const std::unique_ptr<aiScene> hive = HiveScene();
    const std::string fbx = ToFbx(*hive, "HiveBoss.fbx");
    if (!fbx.empty()) WriteAsset(models + "HiveBoss.fbx", fbx);
    WriteAsset(models + "HiveBoss_Collision.obj",
               ToObj({HiveBall("hive_collision", COLLISION_FACETS, COLLISION_FACETS, HIVE_RADIUS, 0.0f)}));
    WriteAsset(models + "HiveGun.obj", ToObj({Gun()}));
    // Radius 1, so its scale is the blast's radius.
    WriteAsset(models + "EMPBall.obj", ToObj({HiveBall("emp", HIVE_COLUMNS, HIVE_ROWS, 1.0f, 0.0f)}));
    WriteAsset(models + "HiveBeam.obj", ToObj({Dish()}));
}
