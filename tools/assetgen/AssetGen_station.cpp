// The Rift's space station "SpaceStation.fbx": a hub, a ring on spokes and a docking mast,
// with the animation "Activate", a slow sway of the ring to either side and back in 48 s
// that the level script loops (a whole turn would wrap the file's Euler keys); and its
// plating "SpaceStation.jpg", which the destroyer's shot swaps for "SpaceStation_Damaged.jpg".
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int TURN_FRAMES = 1152; // 48 s at 24 frames a second
constexpr int SPOKES = 4;
constexpr float SWAY = 0.35f; // Radians to either side
constexpr int PLATING_SIZE = 256;

// The ring and its spokes sway together; the hub and the mast stay.
Mesh Ring()
{
    Mesh ring{"ring", {}, {}};
    AddSurface(ring, 64, 12, [](float s, float t) {
        const float a = 2.0f * PI * s, b = 2.0f * PI * t;
        const float r = 1.0f + 0.06f * std::cos(b);
        return Point{r * std::cos(a), r * std::sin(a), 0.06f * std::sin(b)};
    });
    for (int i = 0; i < SPOKES; ++i)
    {
        const float a = 2.0f * PI * i / SPOKES;
        Mesh spoke = Box("spoke", {0.1f, -0.025f, -0.025f}, {0.95f, 0.025f, 0.025f});
        for (Vertex& v : spoke.vertices)
        {
            const float x = v.px * std::cos(a) - v.py * std::sin(a), y = v.px * std::sin(a) + v.py * std::cos(a);
            const float nx = v.nx * std::cos(a) - v.ny * std::sin(a), ny = v.nx * std::sin(a) + v.ny * std::cos(a);
            v.px = x, v.py = y, v.nx = nx, v.ny = ny;
        }
        const auto base = static_cast<unsigned>(ring.vertices.size());
        ring.vertices.insert(ring.vertices.end(), spoke.vertices.begin(), spoke.vertices.end());
        for (const unsigned index : spoke.indices) ring.indices.push_back(base + index);
    }
    return ring;
}

std::unique_ptr<aiScene> StationScene()
{
    Mesh hub = Box("hub", {-0.2f, -0.2f, -0.35f}, {0.2f, 0.2f, 0.35f});
    Mesh mast = Box("mast", {-0.04f, -0.04f, 0.35f}, {0.04f, 0.04f, 1.1f});
    std::unique_ptr<aiScene> scene = SceneOfMeshes("SpaceStation", {hub, Ring(), mast});
    const auto still = [](float) { return Pose{}; };
    const auto sway = [](float t) {
        return Pose{aiVector3D(), aiQuaternion(aiVector3D(0, 0, 1), SWAY * std::sin(2.0f * PI * t))};
    };
    AddAnimations(*scene, {BakeAnimation("Activate", TURN_FRAMES, {"hub", "ring", "mast"}, {still, sway, still})});
    return scene;
}

// Light grey plating with panel seams and rows of lit windows.
Image Plating()
{
    Image image(PLATING_SIZE, PLATING_SIZE, 3);
    image.Fill([](float x, float y) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px % 32 == 0 || py % 32 == 0) return Rgba{70, 72, 78, 255};
        if (py % 32 > 12 && py % 32 < 16 && px % 8 < 4) return Rgba{255, 230, 160, 255};
        const unsigned char shade = static_cast<unsigned char>(150 + (px / 32 + py / 32) % 3 * 12);
        return Rgba{shade, shade, static_cast<unsigned char>(shade + 8), 255};
    });
    return image;
}
} // namespace

void GenerateStation(const std::string& assetRoot)
{
    const std::string fbx = ToFbx(*StationScene(), "SpaceStation.fbx");
    if (!fbx.empty()) WriteAsset(assetRoot + "models/SpaceStation.fbx", fbx);
    WriteImage(assetRoot + "textures/SpaceStation.jpg", Plating());
}
