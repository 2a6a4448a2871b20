// The capturable modules' models as ASCII .fbx, y up and the front on +z:
// - "Enemy_Turret.fbx": a squat base, a head with two barrels, and a launcher pod on either
//   side whose upper and lower ends sit where the turret mounts its four launchers (x +-100,
//   y 150 and 75). "Deactivate" sinks the head and pulls the barrels in, "Activate" raises
//   them back from there, "Shoot" kicks the barrels back once.
// - "Enemy_Module.fbx": a core between two shells. "Deactivate" closes the shells onto the
//   core, "Activate" opens them again from there while the core turns a quarter.
// Frame 0 of "Shoot" and "Deactivate" is the model at rest, every node at identity.
#include "AssetGen.h"
#include "AssetGen_mesh.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr int WAKE_FRAMES = 30;      // 60 a second: half a second to wake or sleep
constexpr int SHOOT_FRAMES = 20;     // The recoil
constexpr float HEAD_SINK = 30.0f;   // Units the head sinks asleep
constexpr float BARREL_PULL = 60.0f; // Units the barrels draw in asleep
constexpr float RECOIL = 30.0f;      // Units the barrels kick back on a shot
constexpr float SHELL_CLOSE = 18.0f; // Units each shell moves onto the core

float Eased(float t) { return t * t * (3.0f - 2.0f * t); }

Mesh Merged(const std::string& name, const std::vector<Mesh>& parts)
{
    Mesh merged{name, {}, {}};
    for (const Mesh& part : parts)
    {
        const auto base = static_cast<unsigned>(merged.vertices.size());
        merged.vertices.insert(merged.vertices.end(), part.vertices.begin(), part.vertices.end());
        for (const unsigned index : part.indices) merged.indices.push_back(base + index);
    }
    return merged;
}

Pose Moved(const aiVector3D& by)
{
    Pose pose;
    pose.position = by;
    return pose;
}

std::unique_ptr<aiScene> TurretScene()
{
    const Mesh base = Box("base", {-90.0f, 0.0f, -90.0f}, {90.0f, 40.0f, 90.0f});
    const Mesh head = Box("head", {-70.0f, 40.0f, -60.0f}, {70.0f, 130.0f, 60.0f});
    const Mesh barrels = Merged("barrels", {Box("", {-50.0f, 70.0f, 40.0f}, {-30.0f, 90.0f, 170.0f}),
                                            Box("", {30.0f, 70.0f, 40.0f}, {50.0f, 90.0f, 170.0f})});
    const Mesh pods = Merged("pods", {Box("", {80.0f, 65.0f, -35.0f}, {120.0f, 160.0f, 35.0f}),
                                      Box("", {-120.0f, 65.0f, -35.0f}, {-80.0f, 160.0f, 35.0f})});
    std::unique_ptr<aiScene> scene = SceneOfMeshes("turret", {base, head, barrels, pods});
    const std::vector<std::string> nodes = {"head", "barrels", "pods"};
    // Asleep at 1, awake at 0.
    const auto asleep = [](float share) {
        return std::vector<std::function<Pose(float)>>{
            [share](float) {
                return Moved({0.0f, -HEAD_SINK * share, 0.0f});
            },
            [share](float) {
                return Moved({0.0f, -HEAD_SINK * share, -BARREL_PULL * share});
            },
            [share](float) {
                return Moved({0.0f, -HEAD_SINK * 0.5f * share, 0.0f});
            }};
    };
    std::vector<std::function<Pose(float)>> sleep, wake;
    for (size_t n = 0; n < nodes.size(); ++n)
    {
        sleep.push_back([asleep, n](float t) { return asleep(Eased(t))[n](t); });
        wake.push_back([asleep, n](float t) { return asleep(1.0f - Eased(t))[n](t); });
    }
    const auto still = [](float) { return Pose{}; };
    const auto kick = [](float t) { return Moved({0.0f, 0.0f, -RECOIL * std::sin(PI * t)}); };
    AddAnimations(*scene, {BakeAnimation("Deactivate", WAKE_FRAMES, nodes, sleep),
                           BakeAnimation("Activate", WAKE_FRAMES, nodes, wake),
                           BakeAnimation("Shoot", SHOOT_FRAMES, nodes, {still, kick, still})});
    return scene;
}

std::unique_ptr<aiScene> ModuleScene()
{
    const Mesh core = Box("core", {-40.0f, -40.0f, -40.0f}, {40.0f, 40.0f, 40.0f});
    const Mesh top = Box("shellTop", {-70.0f, 45.0f, -70.0f}, {70.0f, 65.0f, 70.0f});
    const Mesh bottom = Box("shellBottom", {-70.0f, -65.0f, -70.0f}, {70.0f, -45.0f, 70.0f});
    std::unique_ptr<aiScene> scene = SceneOfMeshes("module", {core, top, bottom});
    const std::vector<std::string> nodes = {"core", "shellTop", "shellBottom"};
    const auto shells = [](float closed) {
        return std::pair<Pose, Pose>{Moved({0.0f, -SHELL_CLOSE * closed, 0.0f}),
                                     Moved({0.0f, SHELL_CLOSE * closed, 0.0f})};
    };
    const auto still = [](float) { return Pose{}; };
    const auto turn = [](float t) {
        Pose pose;
        pose.rotation = aiQuaternion(aiVector3D(0.0f, 1.0f, 0.0f), 0.5f * PI * Eased(t));
        return pose;
    };
    AddAnimations(*scene, {BakeAnimation("Deactivate", WAKE_FRAMES, nodes,
                                         {still, [shells](float t) { return shells(Eased(t)).first; },
                                          [shells](float t) { return shells(Eased(t)).second; }}),
                           BakeAnimation("Activate", WAKE_FRAMES, nodes,
                                         {turn, [shells](float t) { return shells(1.0f - Eased(t)).first; },
                                          [shells](float t) { return shells(1.0f - Eased(t)).second; }})});
    return scene;
}

void WriteFbx(const std::string& folder, const std::string& file, const aiScene& scene)
{
    const std::string text = ToFbx(scene, file);
    if (!text.empty()) WriteAsset(folder + file, text);
}
} // namespace

void GenerateTurretKit(const std::string& assetRoot)
{
    const std::string folder = assetRoot + "models/";
    WriteFbx(folder, "Enemy_Turret.fbx", *TurretScene());
    WriteFbx(folder, "Enemy_Module.fbx", *ModuleScene());
}
