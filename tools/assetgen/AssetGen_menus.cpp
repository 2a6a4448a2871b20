// The menus' textures: the button looks "UI_ButtonNormal.png" (deep blue) and
// "UI_ButtonHover.png" (bright amber) with their narrow twins "UI_ButtonSmallNormal.png" and
// "UI_ButtonSmallHover.png", the popup's panel "UI_Popup.png", the volume bar sheet
// "UI_VolumeBar.png" (five cells stacked top to bottom, 0 to 4 lit segments, which
// data/AnimationList.json names "NoVolume" to "FullVolume") and the damaged station plating
// "SpaceStation_Damaged.jpg". The how-to-play pictures are AssetGen_howtoplay.cpp's.
#include <algorithm>
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_image.h"

namespace
{
constexpr int BUTTON_W = 256; // Pixels of a button look
constexpr int BUTTON_H = 64;
// The small look of the volume "+" buttons, in their 60 x 48 target's proportions: the wide
// look squeezed that narrow loses its rim between texels.
constexpr int SMALL_BUTTON_W = 80;
constexpr int BAR_W = 256; // One cell of the volume bar sheet ("framesize")
constexpr int BAR_H = 32;
constexpr int BAR_CELLS = 5;
constexpr int BAR_SEGMENTS = 4;
constexpr int PLATING = 256; // Station plating, square

// Distance outside a rounded rectangle of half size (hw, hh) and corner radius r, centred.
float RoundedBoxDistance(float x, float y, float hw, float hh, float r)
{
    const float qx = std::max(std::fabs(x) - hw + r, 0.0f);
    const float qy = std::max(std::fabs(y) - hh + r, 0.0f);
    return std::hypot(qx, qy) - r;
}

// A rounded panel with a light rim: fill inside, rim on the edge, clear outside.
Image Panel(int width, int height, Rgba fill, Rgba rim)
{
    Image image(width, height, 4);
    image.Fill([=](float x, float y) {
        const float d = RoundedBoxDistance(x - width / 2.0f, y - height / 2.0f, width / 2.0f - 2.0f,
                                           height / 2.0f - 2.0f, height * 0.25f);
        if (d > 0.0f) return Rgba{0, 0, 0, 0};
        return d > -3.0f ? rim : fill;
    });
    return image;
}

// Cell c (from the top) lights c of the four segments, left to right.
Image VolumeBarSheet()
{
    Image image(BAR_W, BAR_H * BAR_CELLS, 4);
    image.Fill([](float x, float y) {
        const int cell = static_cast<int>(y) / BAR_H;
        const float ty = y - cell * BAR_H;
        constexpr float SEGMENT = BAR_W / static_cast<float>(BAR_SEGMENTS);
        const int segment = static_cast<int>(x / SEGMENT);
        const float tx = x - segment * SEGMENT;
        if (tx < 4.0f || tx > SEGMENT - 4.0f || ty < 6.0f || ty > BAR_H - 6.0f) return Rgba{0, 0, 0, 0};
        return segment < cell ? Rgba{80, 230, 120, 255} : Rgba{40, 50, 70, 200};
    });
    return image;
}

// Grey plates with seams, scorch and cracks.
Image DamagedPlating()
{
    Image image(PLATING, PLATING, 3);
    image.Fill([](float x, float y) {
        const bool seam = static_cast<int>(x) % 64 < 2 || static_cast<int>(y) % 64 < 2;
        const float scorch = std::exp(-(std::pow(x - 170.0f, 2.0f) + std::pow(y - 90.0f, 2.0f)) / 3000.0f);
        const float crack =
            std::fabs(std::sin(x * 0.09f) * 20.0f + 100.0f - y) < 1.5f && x > 60 && x < 220 ? 1.0f : 0.0f;
        const float grey = seam ? 0.25f : 0.55f + 0.05f * std::sin(x * 0.7f) * std::sin(y * 0.3f);
        const float v = grey * (1.0f - 0.8f * scorch) * (1.0f - 0.9f * crack);
        return Rgba{Byte(v), Byte(v * 0.97f), Byte(v * 0.94f), 255};
    });
    return image;
}
} // namespace

void GenerateMenuAssets(const std::string& assetRoot)
{
    const std::string textures = assetRoot + "textures/";
    const Rgba normalFill{20, 40, 110, 200}, normalRim{110, 150, 230, 255};
    const Rgba hoverFill{250, 160, 30, 235}, hoverRim{255, 240, 180, 255};
    WriteImage(textures + "UI_ButtonNormal.png", Panel(BUTTON_W, BUTTON_H, normalFill, normalRim));
    WriteImage(textures + "UI_ButtonHover.png", Panel(BUTTON_W, BUTTON_H, hoverFill, hoverRim));
    WriteImage(textures + "UI_ButtonSmallNormal.png", Panel(SMALL_BUTTON_W, BUTTON_H, normalFill, normalRim));
    WriteImage(textures + "UI_ButtonSmallHover.png", Panel(SMALL_BUTTON_W, BUTTON_H, hoverFill, hoverRim));
    WriteImage(textures + "UI_Popup.png", Panel(BUTTON_W, BUTTON_W, Rgba{15, 25, 60, 230}, Rgba{110, 150, 230, 255}));
    WriteImage(textures + "UI_VolumeBar.png", VolumeBarSheet());
    WriteImage(textures + "SpaceStation_Damaged.jpg", DamagedPlating());
}
