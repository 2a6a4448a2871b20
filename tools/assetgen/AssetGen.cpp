// assetgen ROOT: writes the generated assets under ROOT (the repository's assets/ folder);
// exits with 1 when any write failed, after trying every file.
#include "AssetGen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace
{
int failedWrites = 0; // Writes that failed in this run; any makes the exit status 1
} // namespace

bool WriteIfChanged(const std::string& path, const std::string& data)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in)
        {
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == data) return true;
        }
    }
    // A folder that cannot be made shows as the failed open below.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (out) return true;
    ++failedWrites;
    return false;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: assetgen ASSET_ROOT\n");
        return 2;
    }
    std::string root = argv[1];
    if (!root.empty() && root.back() != '/') root += '/';
    GenerateTextures(root);
    GenerateSounds(root);
    GenerateFonts(root);
    GenerateModels(root);
    GenerateEffectTextures(root);
    GenerateShipKit(root);
    GenerateFieldWeapons(root);
    GenerateMissionAssets(root);
    GenerateBanners(root);
    GenerateHomingKit(root);
    GenerateSpawnKit(root);
    GenerateActorAssets(root);
    GenerateBossWeapons(root);
    GenerateFinalBossKit(root);
    GenerateMenuAssets(root);
    GenerateHowToPlay(root);
    GenerateTurretKit(root);
    GenerateHazardModels(root);
    GenerateSwarmKit(root);
    GenerateVanguardKit(root);
    GenerateRayKit(root);
    GenerateHiveKit(root);
    GenerateSkies(root);
    GenerateStation(root);
    // The build stops here rather than leave the game without some of its files.
    if (failedWrites > 0)
    {
        std::fprintf(stderr, "assetgen: %d writes failed\n", failedWrites);
        return 1;
    }
    return 0;
}
