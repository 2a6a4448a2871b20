// The banners' words: the mission-end banner's text "UI_VictoryText.png" (two 512 x 64
// cells stacked, "Won" above "Lost", which data/AnimationList.json names) and the location
// banner sheet "UI_Location.png" (one 512 x 64 row per level file name, in the order of
// LOCATIONS, which data/AnimationList.json follows), each level's name on a dark band.
#include <algorithm>
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_text.h"

namespace
{
constexpr int BANNER_WIDTH = 512; // "framesize" of both sheets
constexpr int BANNER_HEIGHT = 64;
constexpr float WORDS_CAP = 30.0f;    // Capital height of the mission-end words
constexpr float LOCATION_CAP = 26.0f; // Capital height of a level's name

// Each row's name (level select's captions), in the order of the rows that
// data/AnimationList.json gives the level files: the six campaign levels, the main menu and
// the test levels that run a mission (the mission, countdown, boss and hazards tests).
constexpr const char* LOCATIONS[] = {"TUTORIAL",  "RIFT",         "CITY",      "HIVE",      "CORE",        "RACE",
                                     "MAIN MENU", "MISSION TEST", "COUNTDOWN", "BOSS TEST", "HAZARDS TEST"};
constexpr int LOCATION_ROWS = static_cast<int>(sizeof(LOCATIONS) / sizeof(LOCATIONS[0]));

// Clear cells with the words in light capitals over a soft dark shadow, so they read on the
// banner's dark band and on a bright scene alike; the lost words are tinted red.
Image MissionEndWords(const TextFace& face)
{
    Image image(BANNER_WIDTH, 2 * BANNER_HEIGHT, 4);
    const struct
    {
        const char* words;
        Rgba colour;
    } cells[] = {{"MISSION COMPLETE", {255, 235, 170, 255}}, {"MISSION FAILED", {255, 120, 100, 255}}};
    for (int c = 0; c < 2; ++c)
    {
        const float x = BANNER_WIDTH / 2.0f, y = (c + 0.5f) * BANNER_HEIGHT;
        face.Draw(image, cells[c].words, x + 2.0f, y + 2.0f, WORDS_CAP, Rgba{0, 0, 0, 160});
        face.Draw(image, cells[c].words, x, y, WORDS_CAP, cells[c].colour);
    }
    return image;
}

// Dark bands with bright rims fading out to the sides, the level's name in the middle.
Image LocationSheet(const TextFace& face)
{
    Image image(BANNER_WIDTH, BANNER_HEIGHT * LOCATION_ROWS, 4);
    image.Fill([](float x, float y) {
        const int row = static_cast<int>(y) / BANNER_HEIGHT;
        const float ty = (y - row * BANNER_HEIGHT) / BANNER_HEIGHT;
        const bool rim = ty < 0.08f || ty > 0.92f;
        const float fade = std::min(1.0f, std::min(x, BANNER_WIDTH - x) / 64.0f);
        if (rim) return Rgba{200, 230, 255, Byte(fade)};
        return Rgba{10, 20, 40, Byte(0.7f * fade)};
    });
    for (int row = 0; row < LOCATION_ROWS; ++row)
    {
        face.Draw(image, LOCATIONS[row], BANNER_WIDTH / 2.0f, (row + 0.5f) * BANNER_HEIGHT, LOCATION_CAP,
                  Rgba{220, 240, 255, 255});
    }
    return image;
}
} // namespace

void GenerateBanners(const std::string& assetRoot)
{
    const TextFace face;
    const std::string textures = assetRoot + "textures/";
    WriteImage(textures + "UI_VictoryText.png", MissionEndWords(face));
    WriteImage(textures + "UI_Location.png", LocationSheet(face));
}
