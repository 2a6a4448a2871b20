#pragma once
// The asset generator: makes every texture, sound, font and model the game reads, with the
// sound banks and the normals table that go with them, deterministically and from nothing
// but code, into the asset tree given as root.
// Each family is one function in its own file; a file that is already up to date is
// left alone so the build stays quick.
#include <string>

void GenerateTextures(const std::string& assetRoot);       // assets/textures
void GenerateSounds(const std::string& assetRoot);         // assets/sounds
void GenerateFonts(const std::string& assetRoot);          // assets/fonts, their pages in assets/textures
void GenerateModels(const std::string& assetRoot);         // assets/models and data/normals.txt
void GenerateEffectTextures(const std::string& assetRoot); // particle, flare, trail and sprite-sheet textures
void GenerateShipKit(const std::string& assetRoot);        // the player ship's models and textures
void GenerateFieldWeapons(const std::string& assetRoot);   // the singularity gun's model, the field texture
void GenerateMissionAssets(const std::string& assetRoot);  // markers, the power-up model
void GenerateBanners(const std::string& assetRoot);        // the mission-end words, the location banners
void GenerateHomingKit(const std::string& assetRoot);      // the homing launcher's crosshair
void GenerateSpawnKit(const std::string& assetRoot);       // the kamikaze, the carrier, the spawn points
void GenerateActorAssets(const std::string& assetRoot);    // the scripted scenes' title, portal and station
void GenerateBossWeapons(const std::string& assetRoot);    // the hyper laser's and the charge-laser part's models
void GenerateFinalBossKit(const std::string& assetRoot);   // the final boss, its shield bubble, the door sheet
void GenerateMenuAssets(const std::string& assetRoot);     // button looks, volume bars, the station plating
void GenerateHowToPlay(const std::string& assetRoot);      // the how-to-play pictures, every control labelled
void GenerateTurretKit(const std::string& assetRoot);      // the turret's and the empty module's models
void GenerateHazardModels(const std::string& assetRoot);   // the proximity bomb and the exploding asteroid's rock
void GenerateSwarmKit(const std::string& assetRoot);       // swarm member, rock, mote, boundary sign and flash
void GenerateVanguardKit(const std::string& assetRoot);    // the shielded enemy's model
void GenerateRayKit(const std::string& assetRoot);         // the ray enemy's model
void GenerateHiveKit(const std::string& assetRoot);        // the hive boss, its collision ball, gun and beam parts
void GenerateSkies(const std::string& assetRoot);          // the campaign's sky sphere and its six sky textures
void GenerateStation(const std::string& assetRoot);        // the Rift's space station and its plating

// Writes data to path unless the file already holds exactly that; true on success. A
// failure is counted, and makes assetgen exit with 1.
bool WriteIfChanged(const std::string& path, const std::string& data);
