// The final boss's kit and the mission-keyed scenery:
// - "FinalCore.obj" (a faceted ball, radius 0.5) and "FinalCore_Ring.obj" (a flat ring that
//   frames it);
// - ASCII FBX for the two weapon parts, which loop "Shoot" while they fire:
//   "FinalBoss_Gun.fbx" (a charge-laser part: a block with a barrel on +z that recoils) and
//   "FinalBoss_Emitter.fbx" (the main laser's dish, open on +z, that throbs);
// - "ShieldBubble.fbx", a sphere of radius 0.5 with "Activate": it swells to twice its size
//   and flattens away as it bursts;
// - "fx_door.png", the force field's sheet: ten 64 x 64 cells in one row, the field thinning
//   from a solid shimmer (frame 0) to nothing (frame 9), as "Door" in data/AnimationList.json.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int CORE_FACETS = 10;   // Slices and stacks of the faceted ball
constexpr int BUBBLE_SLICES = 24; // The bubble is seen from close by
constexpr int BUBBLE_FRAMES = 30; // "Activate", played at speed 2
constexpr int DOOR_CELL = 64;     // "framesize" of fx_door.png
constexpr int DOOR_FRAMES = 10;   // Frames 0 to 9 of "Door"
constexpr int SHOOT_FRAMES = 20;  // A loop of "Shoot", played at speed 3

Mesh Ball(const std::string& name, int slices)
{
    Mesh mesh{name, {}, {}};
    AddGrid(mesh, slices, slices, [](float s, float t) {
        const float around = 2.0f * PI * s, down = PI * (1.0f - t);
        const float x = std::sin(down) * std::cos(around), y = std::sin(down) * std::sin(around);
        const float z = std::cos(down);
        return MakeVertex(0.5f * x, 0.5f * y, 0.5f * z, x, y, z, s, t);
    });
    return mesh;
}

// A flat annulus in the xy plane, both faces drawn.
Mesh Ring()
{
    Mesh mesh{"ring", {}, {}};
    const auto outer = PolygonCorners(32, 0.8f);
    const auto inner = PolygonCorners(32, 0.6f);
    for (int side = 0; side < 2; ++side)
    {
        const float nz = side == 0 ? 1.0f : -1.0f;
        const auto base = static_cast<unsigned>(mesh.vertices.size());
        for (size_t i = 0; i < outer.size(); ++i)
        {
            mesh.vertices.push_back(MakeVertex(outer[i].first, outer[i].second, 0, 0, 0, nz, 1, 0));
            mesh.vertices.push_back(MakeVertex(inner[i].first, inner[i].second, 0, 0, 0, nz, 0, 0));
        }
        const auto n = static_cast<unsigned>(outer.size());
        for (unsigned i = 0; i < n; ++i)
        {
            const unsigned a = base + 2 * i, b = base + 2 * ((i + 1) % n);
            if (side == 0) AddQuad(mesh, a, b, b + 1, a + 1);
            else AddQuad(mesh, a, a + 1, b + 1, b);
        }
    }
    return mesh;
}

Mesh Barrel(float radius, float z0, float z1)
{
    Mesh barrel{"barrel", {}, {}};
    const auto corners = PolygonCorners(12, radius);
    AddPrismWalls(barrel, corners, z0, z1, true);
    AddCap(barrel, corners, z1, true);
    return barrel;
}

// A shallow dish around the barrel out to the rim, open towards +z.
Mesh Dish()
{
    Mesh dish{"dish", {}, {}};
    AddSurface(dish, 16, 4, [](float s, float t) {
        const float around = 2.0f * PI * s, r = 0.05f + 0.45f * t;
        return Point{r * std::cos(around), r * std::sin(around), 0.3f * t * t};
    });
    return dish;
}

// The barrel slides back and returns over the loop; the block holds still.
std::unique_ptr<aiScene> GunScene()
{
    std::unique_ptr<aiScene> scene = SceneOfMeshes(
        "FinalBoss_Gun", {Box("block", {-0.3f, -0.3f, -0.5f}, {0.3f, 0.3f, 0.2f}), Barrel(0.12f, 0.2f, 1.0f)});
    const auto still = [](float) { return Pose{}; };
    const auto recoil = [](float t) {
        Pose pose;
        pose.position = aiVector3D(0.0f, 0.0f, -0.2f * std::sin(PI * t));
        return pose;
    };
    AddAnimations(*scene, {BakeAnimation("Shoot", SHOOT_FRAMES, {"block", "barrel"}, {still, recoil})});
    return scene;
}

// The dish swells and settles over the loop around its barrel.
std::unique_ptr<aiScene> EmitterScene()
{
    std::unique_ptr<aiScene> scene = SceneOfMeshes("FinalBoss_Emitter", {Dish(), Barrel(0.08f, -0.4f, 0.1f)});
    const auto throb = [](float t) {
        Pose pose;
        const float s = 1.0f + 0.15f * std::sin(PI * t);
        pose.scaling = aiVector3D(s, s, 1.0f);
        return pose;
    };
    const auto still = [](float) { return Pose{}; };
    AddAnimations(*scene, {BakeAnimation("Shoot", SHOOT_FRAMES, {"dish", "barrel"}, {throb, still})});
    return scene;
}

std::unique_ptr<aiScene> BubbleScene()
{
    std::unique_ptr<aiScene> scene = SceneOfMeshes("ShieldBubble", {Ball("bubble", BUBBLE_SLICES)});
    const auto burst = [](float t) {
        Pose pose;
        const float grow = 1.0f + t, flat = 1.0f - 0.95f * t * t;
        pose.scaling = aiVector3D(grow, grow * flat, grow);
        return pose;
    };
    AddAnimations(*scene, {BakeAnimation("Activate", BUBBLE_FRAMES, {"bubble"}, {burst})});
    return scene;
}

// Vertical shimmer bands whose cover thins frame by frame; frame 9 is empty.
Image DoorSheet()
{
    Image image(DOOR_CELL * DOOR_FRAMES, DOOR_CELL, 4);
    image.Fill([](float x, float y) {
        const int frame = std::min(static_cast<int>(x) / DOOR_CELL, DOOR_FRAMES - 1);
        const float cover = 1.0f - static_cast<float>(frame) / (DOOR_FRAMES - 1);
        const float u = (x - frame * DOOR_CELL) / DOOR_CELL, v = y / DOOR_CELL;
        const float band = 0.5f + 0.5f * std::sin(2.0f * PI * (6.0f * u + 2.0f * v + 0.3f * frame));
        const float edge = std::min({u, 1.0f - u, v, 1.0f - v}) < 0.04f ? 1.0f : 0.0f;
        const float alpha = cover * std::max(0.35f + 0.5f * band, edge);
        return Rgba{120, 200, 255, Byte(alpha)};
    });
    return image;
}
} // namespace

void GenerateFinalBossKit(const std::string& assetRoot)
{
    const std::string models = assetRoot + "models/";
    WriteAsset(models + "FinalCore.obj", ToObj({Ball("core", CORE_FACETS)}));
    WriteAsset(models + "FinalCore_Ring.obj", ToObj({Ring()}));
    const std::pair<const char*, std::unique_ptr<aiScene>> scenes[] = {{"FinalBoss_Gun.fbx", GunScene()},
                                                                       {"FinalBoss_Emitter.fbx", EmitterScene()},
                                                                       {"ShieldBubble.fbx", BubbleScene()}};
    for (const auto& [file, scene] : scenes)
    {
        const std::string fbx = ToFbx(*scene, file);
        if (!fbx.empty()) WriteAsset(models + file, fbx);
    }
    WriteImage(assetRoot + "textures/fx_door.png", DoorSheet());
}
