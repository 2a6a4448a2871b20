// The mission's display assets: the markers' flip-book "UI_Waypoint.png" and the power-up
// model "PowerUp.fbx" with its animations "Activate" (the crystal grows in, turning) and
// "Deactivate" (it shrinks away). The location banners are AssetGen_banners.cpp's.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int WAYPOINT_CELL = 64;   // "framesize" of UI_Waypoint.png
constexpr int WAYPOINT_FRAMES = 8;  // One row
constexpr int POWER_UP_FRAMES = 30; // Each animation's length
constexpr float POWER_UP_SIZE = 120.0f;

// A white ring with a pulse running outwards through the frames: the billboard tints it.
Image WaypointSheet()
{
    Image image(WAYPOINT_CELL * WAYPOINT_FRAMES, WAYPOINT_CELL, 4);
    image.Fill([](float x, float y) {
        const int frame = static_cast<int>(x) / WAYPOINT_CELL;
        constexpr float HALF = WAYPOINT_CELL / 2.0f;
        const float cx = (x - frame * WAYPOINT_CELL - HALF) / HALF, cy = (y - HALF) / HALF;
        const float r = std::hypot(cx, cy);
        const float ring = r > 0.78f && r < 0.95f ? 1.0f : 0.0f;
        const float pulseRadius = 0.15f + 0.6f * static_cast<float>(frame) / WAYPOINT_FRAMES;
        const float pulse = std::exp(-std::pow((r - pulseRadius) * 12.0f, 2.0f)) * 0.8f;
        const float dot = r < 0.12f ? 1.0f : 0.0f;
        return Rgba{255, 255, 255, Byte(std::max({ring, pulse, dot}))};
    });
    return image;
}

std::unique_ptr<aiScene> PowerUpScene()
{
    Mesh crystal = Cube();
    crystal.name = "crystal";
    for (Vertex& v : crystal.vertices)
    {
        v.px *= POWER_UP_SIZE;
        v.py *= POWER_UP_SIZE * 1.6f;
        v.pz *= POWER_UP_SIZE;
    }
    std::unique_ptr<aiScene> scene = SceneOfMeshes("PowerUp", {crystal});
    const auto grow = [](float from, float to, float turns) {
        return [=](float t) {
            const float s = from + (to - from) * t * t;
            return Pose{aiVector3D(0, 0, 0), aiQuaternion(aiVector3D(0, 1, 0), 2.0f * PI * turns * t),
                        aiVector3D(s, s, s)};
        };
    };
    AddAnimations(*scene, {BakeAnimation("Activate", POWER_UP_FRAMES, {"crystal"}, {grow(0.2f, 1.0f, 0.25f)}),
                           BakeAnimation("Deactivate", POWER_UP_FRAMES, {"crystal"}, {grow(1.0f, 0.05f, 0.25f)})});
    return scene;
}
} // namespace

void GenerateMissionAssets(const std::string& assetRoot)
{
    const std::string textures = assetRoot + "textures/";
    WriteImage(textures + "UI_Waypoint.png", WaypointSheet());
    const std::string fbx = ToFbx(*PowerUpScene(), "PowerUp.fbx");
    if (!fbx.empty() && !WriteIfChanged(assetRoot + "models/PowerUp.fbx", fbx))
        std::fprintf(stderr, "assetgen: cannot write PowerUp.fbx\n");
}
