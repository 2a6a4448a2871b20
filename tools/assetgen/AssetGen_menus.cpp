// The menus' textures: the button looks "UI_ButtonNormal.png" (deep blue) and
// "UI_ButtonHover.png" (bright amber), the popup's panel "UI_Popup.png", the volume bar sheet
// "UI_VolumeBar.png" (five cells stacked top to bottom, 0 to 4 lit segments, which
// data/AnimationList.json names "NoVolume" to "FullVolume"), the how-to-play pictures
// "UI_MenuHTP_01.png" (the pad) and "UI_MenuHTP_02.png" (the keys), and the damaged station
// plating "SpaceStation_Damaged.jpg".
#include <algorithm>
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_image.h"

namespace
{
constexpr int BUTTON_W = 256; // Pixels of a button look
constexpr int BUTTON_H = 64;
constexpr int BAR_W = 256; // One cell of the volume bar sheet ("framesize")
constexpr int BAR_H = 32;
constexpr int BAR_CELLS = 5;
constexpr int BAR_SEGMENTS = 4;
constexpr int PICTURE_W = 512; // How-to-play pictures
constexpr int PICTURE_H = 256;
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

// Rows of key caps: W A S D on the left, the arrows on the right, Enter and Space below.
Image KeysPicture()
{
    struct Key
    {
        float x, y, w;
    };
    const Key keys[] = {{110, 60, 50},  {50, 120, 50},  {110, 120, 50}, {170, 120, 50}, {400, 60, 50},
                        {340, 120, 50}, {400, 120, 50}, {460, 120, 50}, {256, 200, 220}};
    Image image(PICTURE_W, PICTURE_H, 4);
    image.Fill([&](float x, float y) {
        for (const Key& k : keys)
        {
            const float d = RoundedBoxDistance(x - k.x, y - k.y, k.w / 2.0f, 22.0f, 6.0f);
            if (d <= 0.0f) return d > -3.0f ? Rgba{220, 235, 255, 255} : Rgba{50, 80, 150, 240};
        }
        return Rgba{10, 15, 30, 180};
    });
    return image;
}

// A pad's body with its stick wells and four face buttons.
Image PadPicture()
{
    Image image(PICTURE_W, PICTURE_H, 4);
    image.Fill([](float x, float y) {
        const auto in = [&](float cx, float cy, float r) { return std::hypot(x - cx, y - cy) < r; };
        if (in(360, 90, 14) || in(390, 120, 14) || in(330, 120, 14) || in(360, 150, 14)) return Rgba{240, 200, 60, 255};
        if (in(160, 100, 30) || in(300, 180, 30)) return Rgba{30, 30, 30, 255};
        const float body = RoundedBoxDistance(x - 256.0f, y - 128.0f, 200.0f, 90.0f, 60.0f);
        if (body <= 0.0f) return body > -4.0f ? Rgba{200, 255, 210, 255} : Rgba{40, 120, 70, 240};
        return Rgba{10, 15, 30, 180};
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
    WriteImage(textures + "UI_ButtonNormal.png",
               Panel(BUTTON_W, BUTTON_H, Rgba{20, 40, 110, 200}, Rgba{110, 150, 230, 255}));
    WriteImage(textures + "UI_ButtonHover.png",
               Panel(BUTTON_W, BUTTON_H, Rgba{250, 160, 30, 235}, Rgba{255, 240, 180, 255}));
    WriteImage(textures + "UI_Popup.png", Panel(BUTTON_W, BUTTON_W, Rgba{15, 25, 60, 230}, Rgba{110, 150, 230, 255}));
    WriteImage(textures + "UI_VolumeBar.png", VolumeBarSheet());
    WriteImage(textures + "UI_MenuHTP_01.png", PadPicture());
    WriteImage(textures + "UI_MenuHTP_02.png", KeysPicture());
    WriteImage(textures + "SpaceStation_Damaged.jpg", DamagedPlating());
}
