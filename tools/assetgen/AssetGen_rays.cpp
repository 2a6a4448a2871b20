// The ray enemy's model "Ray.fbx": a flat body with two broad wings beside it and a thin
// tail behind, y up, front on +z; no animation, as the ray plays none.
#include "AssetGen.h"
#include "AssetGen_mesh.h"

namespace
{
std::unique_ptr<aiScene> RayScene()
{
    const std::vector<Mesh> meshes = {Box("body", Point{-0.25f, -0.12f, -0.6f}, Point{0.25f, 0.12f, 0.7f}),
                                      Box("wingLeft", Point{0.2f, -0.04f, -0.5f}, Point{1.1f, 0.04f, 0.2f}),
                                      Box("wingRight", Point{-1.1f, -0.04f, -0.5f}, Point{-0.2f, 0.04f, 0.2f}),
                                      Box("tail", Point{-0.03f, -0.03f, -1.6f}, Point{0.03f, 0.03f, -0.6f})};
    return SceneOfMeshes("Ray", meshes);
}
} // namespace

void GenerateRayKit(const std::string& assetRoot)
{
    const std::string fbx = ToFbx(*RayScene(), "Ray.fbx");
    if (!fbx.empty()) WriteAsset(assetRoot + "models/Ray.fbx", fbx);
}
