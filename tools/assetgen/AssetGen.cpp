// assetgen ROOT: writes the generated assets under ROOT (the repository's assets/ folder).
#include "AssetGen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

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
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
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
    return 0;
}
