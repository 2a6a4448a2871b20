// The spawned enemies' models: the kamikaze "Kamikaze.fbx" (a dart whose four fins swing out
// in "Activate" and fold back in "Deactivate"), the carrier "Carrier.fbx" (a long hull that
// sways in "Idle" and opens its two bay doors in "Activate") and "SpawnPoints.obj", six
// points on a ring of radius 1 facing +z like the portal (two triangles), whose vertices a
// spawner uses as spawn spots.
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int KAMIKAZE_FRAMES = 20;      // Each kamikaze animation's length
constexpr int CARRIER_IDLE_FRAMES = 120; // One slow sway
constexpr int CARRIER_OPEN_FRAMES = 40;
constexpr float FIN_SWING = 0.6f;   // Radians the fins open by
constexpr float DOOR_TRAVEL = 0.6f; // Model units the bay doors slide out
constexpr float IDLE_SWAY = 0.06f;  // Radians of the hull's roll
constexpr int SPAWN_POINTS = 6;

// A fin from the body's side, pointing along (dx, dy).
Mesh Fin(int index, float dx, float dy)
{
    Mesh fin = Box("fin" + std::to_string(index), Point{-0.05f, -0.05f, -0.5f}, Point{0.05f, 0.05f, 0.3f});
    Translate(fin, Point{0.3f * dx, 0.3f * dy, 0.0f});
    return fin;
}

std::unique_ptr<aiScene> KamikazeScene()
{
    constexpr float SIDES[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<Mesh> meshes = {Box("body", Point{-0.2f, -0.2f, -0.6f}, Point{0.2f, 0.2f, 0.8f})};
    for (int i = 0; i < 4; ++i) meshes.push_back(Fin(i, SIDES[i][0], SIDES[i][1]));
    std::unique_ptr<aiScene> scene = SceneOfMeshes("Kamikaze", meshes);
    std::vector<std::string> nodes;
    for (const Mesh& mesh : meshes) nodes.push_back(mesh.name);
    const auto swing = [&](float from, float to) {
        std::vector<std::function<Pose(float)>> poses = {[](float) { return Pose{}; }};
        for (int i = 0; i < 4; ++i)
        {
            // Each fin turns about the axis across its side, so it opens outwards.
            const aiVector3D axis(-SIDES[i][1], SIDES[i][0], 0.0f);
            poses.push_back([=](float t) {
                const float angle = from + (to - from) * t;
                return Pose{aiVector3D(), aiQuaternion(axis, angle)};
            });
        }
        return poses;
    };
    AddAnimations(*scene, {BakeAnimation("Activate", KAMIKAZE_FRAMES, nodes, swing(0.0f, FIN_SWING)),
                           BakeAnimation("Deactivate", KAMIKAZE_FRAMES, nodes, swing(FIN_SWING, 0.0f))});
    return scene;
}

std::unique_ptr<aiScene> CarrierScene()
{
    const std::vector<Mesh> meshes = {Box("hull", Point{-0.5f, -0.3f, -1.5f}, Point{0.5f, 0.3f, 1.5f}),
                                      Box("doorLeft", Point{0.0f, -0.25f, 0.6f}, Point{0.5f, 0.25f, 1.55f}),
                                      Box("doorRight", Point{-0.5f, -0.25f, 0.6f}, Point{0.0f, 0.25f, 1.55f})};
    std::unique_ptr<aiScene> scene = SceneOfMeshes("Carrier", meshes);
    const std::vector<std::string> nodes = {"hull", "doorLeft", "doorRight"};
    const auto still = [](float) { return Pose{}; };
    const auto sway = [](float t) {
        return Pose{aiVector3D(), aiQuaternion(aiVector3D(0, 0, 1), IDLE_SWAY * std::sin(2.0f * PI * t))};
    };
    const auto slide = [](float side) {
        return [side](float t) { return Pose{aiVector3D(side * DOOR_TRAVEL * t * (2.0f - t), 0.0f, 0.0f), {}}; };
    };
    AddAnimations(*scene, {BakeAnimation("Idle", CARRIER_IDLE_FRAMES, nodes, {sway, sway, sway}),
                           BakeAnimation("Activate", CARRIER_OPEN_FRAMES, nodes, {still, slide(1.0f), slide(-1.0f)})});
    return scene;
}

// Six spots around a ring in the xy plane, as two triangles (a mesh needs faces).
Mesh SpawnRing()
{
    Mesh ring;
    ring.name = "spawnpoints";
    for (int i = 0; i < SPAWN_POINTS; ++i)
    {
        const float a = 2.0f * PI * static_cast<float>(i) / SPAWN_POINTS;
        ring.vertices.push_back(MakeVertex(std::cos(a), std::sin(a), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    }
    ring.indices = {0, 2, 4, 1, 3, 5};
    return ring;
}

void WriteFbx(const std::string& folder, const std::string& file, const aiScene& scene)
{
    const std::string fbx = ToFbx(scene, file);
    if (!fbx.empty()) WriteAsset(folder + file, fbx);
}
} // namespace

void GenerateSpawnKit(const std::string& assetRoot)
{
    const std::string folder = assetRoot + "models/";
    WriteFbx(folder, "Kamikaze.fbx", *KamikazeScene());
    WriteFbx(folder, "Carrier.fbx", *CarrierScene());
    WriteAsset(folder + "SpawnPoints.obj", ToObj({SpawnRing()}));
}
