// The final boss's guns as ASCII .fbx, each with "Shoot", which the guns play on their own
// object as they fire:
// - "Boss_HyperLaser.fbx", the hyper laser's emitter, drawn at scale 1: a hexagonal barrel
//   along +z (its mouth at the muzzle) inside three vanes; "Shoot" kicks the barrel back and
//   out again while the vanes turn a third of a turn.
// - "Boss_ChargeLaserPart.fbx", a charge-laser part, drawn at its transform's scale like the
//   unit sphere it replaces: a pod with four petals around its nose; "Shoot" opens the petals
//   and closes them again.
#include "AssetGen.h"
#include "AssetGen_mesh.h"

#include <cmath>
#include <string>

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr int SHOOT_FRAMES = 30; // 60 a second; the guns play it at speed 3
constexpr float BARREL_RADIUS = 140.0f;
constexpr float BARREL_LENGTH = 700.0f; // Units behind the mouth at z 0
constexpr float RECOIL = 120.0f;        // Units the barrel kicks back mid-shot
constexpr int VANES = 3;
constexpr float VANE_RADIUS = 230.0f; // Axis to a vane's centre
constexpr int PETALS = 4;
constexpr float POD_RADIUS = 0.3f; // The part's pod inside the unit sphere's 0.5
constexpr float PETAL_OPEN = 0.6f; // Radians a petal opens mid-shot

float Bump(float t) { return std::sin(PI * t); } // 0 at both ends, 1 mid-shot

Mesh Barrel()
{
    Mesh barrel{"barrel", {}, {}};
    const auto corners = PolygonCorners(6, BARREL_RADIUS);
    AddPrismWalls(barrel, corners, -BARREL_LENGTH, 0.0f, false);
    AddCap(barrel, corners, 0.0f, true);
    AddCap(barrel, corners, -BARREL_LENGTH, false);
    return barrel;
}

// Thin boxes spaced around z, one node so "Shoot" turns them together.
Mesh Ring(const std::string& name, int count, float radius, Point half, float z0, float z1)
{
    Mesh ring{name, {}, {}};
    for (int i = 0; i < count; ++i)
    {
        const float a = 2.0f * PI * float(i) / float(count);
        const float x = radius * std::cos(a), y = radius * std::sin(a);
        const Mesh box = Box(name, {x - half.x, y - half.y, z0}, {x + half.x, y + half.y, z1});
        const auto base = static_cast<unsigned>(ring.vertices.size());
        ring.vertices.insert(ring.vertices.end(), box.vertices.begin(), box.vertices.end());
        for (const unsigned index : box.indices) ring.indices.push_back(base + index);
    }
    return ring;
}

std::string HyperLaser()
{
    std::unique_ptr<aiScene> scene = SceneOfMeshes(
        "bosshyperlaser", {Barrel(), Ring("vanes", VANES, VANE_RADIUS, {30.0f, 30.0f, 0.0f}, -600.0f, -50.0f)});
    const auto kick = [](float t) {
        Pose pose;
        pose.position = aiVector3D(0.0f, 0.0f, -RECOIL * Bump(t));
        return pose;
    };
    const auto turn = [](float t) {
        Pose pose;
        // A third of a turn brings the three vanes back onto their places.
        pose.rotation = aiQuaternion(aiVector3D(0, 0, 1), 2.0f * PI / VANES * t * t * (3.0f - 2.0f * t));
        return pose;
    };
    AddAnimations(*scene, {BakeAnimation("Shoot", SHOOT_FRAMES, {"barrel", "vanes"}, {kick, turn})});
    return ToFbx(*scene, "Boss_HyperLaser.fbx");
}

Mesh Pod()
{
    Mesh pod{"pod", {}, {}};
    const auto corners = PolygonCorners(8, POD_RADIUS);
    AddPrismWalls(pod, corners, -0.45f, 0.2f, true);
    AddCap(pod, corners, 0.2f, true);
    AddCap(pod, corners, -0.45f, false);
    return pod;
}

std::string ChargeLaserPart()
{
    std::unique_ptr<aiScene> scene =
        SceneOfMeshes("bosschargelaser", {Pod(), Ring("petals", PETALS, POD_RADIUS, {0.08f, 0.08f, 0.0f}, 0.0f, 0.5f)});
    const auto open = [](float t) {
        Pose pose;
        // The petals flare as a crown: the ring widens along x and y and shortens along z.
        const float a = PETAL_OPEN * Bump(t);
        pose.scaling = aiVector3D(1.0f + std::sin(a), 1.0f + std::sin(a), std::cos(a));
        return pose;
    };
    const auto rest = [](float) { return Pose{}; };
    AddAnimations(*scene, {BakeAnimation("Shoot", SHOOT_FRAMES, {"pod", "petals"}, {rest, open})});
    return ToFbx(*scene, "Boss_ChargeLaserPart.fbx");
}
} // namespace

void GenerateBossWeapons(const std::string& assetRoot)
{
    const std::string hyper = HyperLaser();
    if (!hyper.empty()) WriteAsset(assetRoot + "models/Boss_HyperLaser.fbx", hyper);
    const std::string part = ChargeLaserPart();
    if (!part.empty()) WriteAsset(assetRoot + "models/Boss_ChargeLaserPart.fbx", part);
}
