// The shielded enemy's model "Vanguard.fbx": a squat hull behind a broad shield plate on its
// nose (+z), a missile pod on either flank. "Idle" rocks the whole ship slowly, "Activate"
// slides the shield out from against the hull and swings the pods out, "Attack" kicks the
// pods back once, as a salvo leaves.
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int IDLE_FRAMES = 120;      // One slow rock
constexpr int ACTIVATE_FRAMES = 40;   // The shield out and the pods open
constexpr int ATTACK_FRAMES = 20;     // One recoil
constexpr float IDLE_ROCK = 0.05f;    // Radians of the roll
constexpr float SHIELD_TRAVEL = 0.3f; // Model units the shield starts drawn in by
constexpr float POD_SWING = 0.35f;    // Radians the pods open by
constexpr float POD_KICK = 0.2f;      // Model units the pods recoil by

std::unique_ptr<aiScene> VanguardScene()
{
    const std::vector<Mesh> meshes = {Box("hull", Point{-0.45f, -0.3f, -0.7f}, Point{0.45f, 0.3f, 0.45f}),
                                      Box("shield", Point{-0.8f, -0.55f, 0.5f}, Point{0.8f, 0.55f, 0.65f}),
                                      Box("podLeft", Point{0.45f, -0.15f, -0.5f}, Point{0.7f, 0.15f, 0.3f}),
                                      Box("podRight", Point{-0.7f, -0.15f, -0.5f}, Point{-0.45f, 0.15f, 0.3f})};
    std::unique_ptr<aiScene> scene = SceneOfMeshes("Vanguard", meshes);
    const std::vector<std::string> nodes = {"hull", "shield", "podLeft", "podRight"};
    const auto rock = [](float t) {
        return Pose{aiVector3D(), aiQuaternion(aiVector3D(0, 0, 1), IDLE_ROCK * std::sin(2.0f * PI * t))};
    };
    const auto still = [](float) { return Pose{}; };
    const auto shieldOut = [](float t) { return Pose{aiVector3D(0.0f, 0.0f, -SHIELD_TRAVEL * (1.0f - t)), {}}; };
    // Each pod turns about y away from the hull, its front opening outwards.
    const auto podOpen = [](float side) {
        return [side](float t) { return Pose{aiVector3D(), aiQuaternion(aiVector3D(0, 1, 0), side * POD_SWING * t)}; };
    };
    // The pods stay open while they kick, as "Activate" left them.
    const auto podKick = [](float side) {
        return [side](float t) {
            return Pose{aiVector3D(0.0f, 0.0f, -POD_KICK * std::sin(PI * t)),
                        aiQuaternion(aiVector3D(0, 1, 0), side * POD_SWING)};
        };
    };
    AddAnimations(*scene,
                  {BakeAnimation("Idle", IDLE_FRAMES, nodes, {rock, rock, rock, rock}),
                   BakeAnimation("Activate", ACTIVATE_FRAMES, nodes, {still, shieldOut, podOpen(1.0f), podOpen(-1.0f)}),
                   BakeAnimation("Attack", ATTACK_FRAMES, nodes, {still, still, podKick(1.0f), podKick(-1.0f)})});
    return scene;
}
} // namespace

void GenerateVanguardKit(const std::string& assetRoot)
{
    const std::string fbx = ToFbx(*VanguardScene(), "Vanguard.fbx");
    if (!fbx.empty()) WriteAsset(assetRoot + "models/Vanguard.fbx", fbx);
}
