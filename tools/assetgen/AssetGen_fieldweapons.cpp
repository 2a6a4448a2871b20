// The special weapons' kit: the singularity gun's model as ASCII .fbx (a ring of fins around
// a dark core, with "Shoot": the fins turn a sixth of a turn, back onto their places, while
// the core pulses) and the time-dilation field's texture "fx_timeDilation.png" (a honeycomb
// of glowing hexagon edges on a faint violet fill, for the field's shells). The model is in
// ship space like the other weapon models: mounted at the ship's origin, nose on +z.
#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_mesh.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr int SHOOT_FRAMES = 40;                 // 60 a second; played at speed 3
constexpr int FIN_COUNT = 6;                     // Around the barrel
constexpr float FIN_RADIUS = 34.0f;              // Units from the axis to a fin's centre
constexpr float CORE_PULSE = 0.35f;              // The core swells by this share mid-shot
constexpr int FIELD_SIDE = 256;                  // Pixels of the field texture
constexpr float CELL_SIZE = 32.0f;               // Pixels between hexagon centres
constexpr float EDGE_WIDTH = 2.5f;               // Pixels of a glowing edge
const aiVector3D CORE_CENTRE(0.0f, 0.0f, 90.0f); // The core ahead of the nose, between the fins

// Fins: thin boxes spaced around the z axis, one node so "Shoot" turns them together.
Mesh Fins()
{
    Mesh fins{"fins", {}, {}};
    for (int i = 0; i < FIN_COUNT; ++i)
    {
        const float a = 2.0f * PI * float(i) / FIN_COUNT;
        const float x = FIN_RADIUS * std::cos(a), y = FIN_RADIUS * std::sin(a);
        const Mesh box = Box("fin", {x - 4.0f, y - 4.0f, -10.0f}, {x + 4.0f, y + 4.0f, 70.0f});
        const auto base = static_cast<unsigned>(fins.vertices.size());
        fins.vertices.insert(fins.vertices.end(), box.vertices.begin(), box.vertices.end());
        for (const unsigned index : box.indices) fins.indices.push_back(base + index);
    }
    return fins;
}

// The core: a squat hexagonal prism on the axis.
Mesh Core()
{
    Mesh core{"core", {}, {}};
    const auto corners = PolygonCorners(6, 16.0f);
    AddPrismWalls(core, corners, -20.0f, 20.0f, false);
    AddCap(core, corners, 20.0f, true);
    AddCap(core, corners, -20.0f, false);
    return core;
}

std::unique_ptr<aiScene> SingularityGunScene()
{
    Mesh core = Core();
    Translate(core, {CORE_CENTRE.x, CORE_CENTRE.y, CORE_CENTRE.z});
    std::unique_ptr<aiScene> scene = SceneOfMeshes("singularitygun", {Fins(), core});
    // The fins turn about the ship's axis and the core swells about the mount point, so
    // frame 0 is the model at rest and no key moves a node.
    const auto spin = [](float t) {
        Pose pose;
        // A sixth of a turn brings the six fins back onto their places.
        pose.rotation = aiQuaternion(aiVector3D(0, 0, 1), PI / 3.0f * t * t * (3.0f - 2.0f * t));
        return pose;
    };
    const auto pulse = [](float t) {
        Pose pose;
        const float s = 1.0f + CORE_PULSE * std::sin(PI * t);
        pose.scaling = aiVector3D(s, s, s);
        return pose;
    };
    AddAnimations(*scene, {BakeAnimation("Shoot", SHOOT_FRAMES, {"fins", "core"}, {spin, pulse})});
    return scene;
}

// Distance from (x, y) to the nearest edge of a pointy-top hexagon tiling of that cell size.
float HexEdgeDistance(float x, float y)
{
    const float w = CELL_SIZE, h = CELL_SIZE * std::sqrt(3.0f) / 2.0f;
    float best = 1e9f;
    for (int row = -1; row <= FIELD_SIDE / int(h) + 1; ++row)
    {
        const float cy = row * h;
        if (std::fabs(cy - y) > h * 1.5f) continue;
        const float shift = (row % 2 != 0) ? w / 2.0f : 0.0f;
        for (int column = -1; column <= FIELD_SIDE / int(w) + 1; ++column)
        {
            const float cx = column * w + shift;
            if (std::fabs(cx - x) > w * 1.5f) continue;
            // A hexagon's inradius is w / 2: the edge lies where the largest projection reaches it.
            float reach = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                const float a = PI / 3.0f * float(k); // Towards the neighbours
                reach = std::max(reach, std::fabs((x - cx) * std::cos(a) + (y - cy) * std::sin(a)));
            }
            best = std::min(best, std::fabs(w / 2.0f - reach) + (reach > w / 2.0f ? 1e6f : 0.0f));
        }
    }
    return best;
}

Image FieldTexture()
{
    Image image(FIELD_SIDE, FIELD_SIDE, 4);
    image.Fill([](float x, float y) {
        const float edge = std::clamp(1.0f - HexEdgeDistance(x, y) / EDGE_WIDTH, 0.0f, 1.0f);
        const Rgba fill{60, 40, 110, 70};
        const Rgba glow{200, 170, 255, 255};
        return Mix(fill, glow, edge);
    });
    return image;
}
} // namespace

void GenerateFieldWeapons(const std::string& assetRoot)
{
    const std::string file = "Weapon_SingularityGun.fbx";
    const std::string text = ToFbx(*SingularityGunScene(), file);
    if (!text.empty()) WriteAsset(assetRoot + "models/" + file, text);
    WriteImage(assetRoot + "textures/fx_timeDilation.png", FieldTexture());
}
