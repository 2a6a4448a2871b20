// The scripted scenes' textures: the title card "UI_CinematicTitle.png" shown at the end of
// the Rift and Core levels, the portal's opening sheet "UI_Portal.png" (15 frames of 128 px
// in rows of five, as data/AnimationList.json's "Portal" reads it) and the station's scorched
// look "SpaceStation_Damaged.jpg" after the destroyer's shot.
#include <algorithm>
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_image.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int PORTAL_CELL = 128;
constexpr int PORTAL_COLUMNS = 5;
constexpr int PORTAL_ROWS = 3;
constexpr int PORTAL_FRAMES = PORTAL_COLUMNS * PORTAL_ROWS;
constexpr int TITLE_WIDTH = 512;
constexpr int TITLE_HEIGHT = 128;
constexpr int STATION_SIZE = 256;

// A cheap repeatable hash noise in 0..1 for the scorch marks.
float Noise(int x, int y)
{
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// A bright band with a glowing rim and seven upright strokes, one per letter of the name.
Image TitleCard()
{
    Image image(TITLE_WIDTH, TITLE_HEIGHT, 4);
    image.Fill([](float x, float y) {
        const float ty = y / TITLE_HEIGHT, tx = x / TITLE_WIDTH;
        const float band = std::exp(-std::pow((ty - 0.5f) * 6.0f, 2.0f));
        const float stroke = std::fmod(tx * 8.0f, 1.0f);
        const bool letter = tx > 0.06f && tx < 0.94f && ty > 0.3f && ty < 0.7f && stroke > 0.3f && stroke < 0.7f;
        if (letter) return Rgba{255, 250, 235, 255};
        return Rgba{120, 170, 255, Byte(0.6f * band)};
    });
    return image;
}

// The rift opening: a swirl whose ring widens and brightens frame by frame.
Image PortalSheet()
{
    Image image(PORTAL_CELL * PORTAL_COLUMNS, PORTAL_CELL * PORTAL_ROWS, 4);
    image.Fill([](float x, float y) {
        const int column = static_cast<int>(x) / PORTAL_CELL, row = static_cast<int>(y) / PORTAL_CELL;
        const float open = static_cast<float>(row * PORTAL_COLUMNS + column + 1) / PORTAL_FRAMES;
        constexpr float HALF = PORTAL_CELL / 2.0f;
        const float cx = (x - column * PORTAL_CELL - HALF) / HALF, cy = (y - row * PORTAL_CELL - HALF) / HALF;
        const float r = std::hypot(cx, cy);
        const float angle = std::atan2(cy, cx);
        const float ringRadius = 0.9f * open;
        const float ring = std::exp(-std::pow((r - ringRadius) * 10.0f, 2.0f));
        const float swirl = 0.5f + 0.5f * std::sin(angle * 5.0f + r * 12.0f - open * 2.0f * PI);
        const float inside = r < ringRadius ? 0.5f * open : 0.0f;
        const float a = std::min(1.0f, ring * (0.6f + 0.4f * swirl) + inside);
        return Rgba{Byte(0.6f + 0.4f * ring), Byte(0.4f + 0.5f * swirl * ring), 255, Byte(a)};
    });
    return image;
}

// Grey plating, dark burn patches and glowing cracks.
Image DamagedStation()
{
    Image image(STATION_SIZE, STATION_SIZE, 3);
    image.Fill([](float x, float y) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        const bool seam = px % 32 == 0 || py % 32 == 0;
        const float burn = Noise(px / 16, py / 16) * 0.6f + Noise(px / 4, py / 4) * 0.4f;
        const float crack = std::fabs(std::sin(x * 0.05f + std::sin(y * 0.08f) * 2.0f));
        if (burn > 0.7f && crack < 0.06f) return Rgba{255, 120, 30, 255};
        const float shade = (seam ? 0.35f : 0.55f) * (burn > 0.55f ? 0.35f : 1.0f);
        return Rgba{Byte(shade), Byte(shade * 0.95f), Byte(shade * 0.9f), 255};
    });
    return image;
}
} // namespace

void GenerateActorAssets(const std::string& assetRoot)
{
    const std::string textures = assetRoot + "textures/";
    WriteImage(textures + "UI_CinematicTitle.png", TitleCard());
    WriteImage(textures + "UI_Portal.png", PortalSheet());
    WriteImage(textures + "SpaceStation_Damaged.jpg", DamagedStation());
}
